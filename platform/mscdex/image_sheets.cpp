#include "image_sheets.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace platform::mscdex {
namespace {

std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && strcasecmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

// A data file named by a sheet: relative to the sheet's folder unless
// absolute, matched ignoring case (sheets written on other systems often
// differ in case from the files beside them).
std::optional<std::string> ResolveBeside(const std::string& sheetPath, const std::string& name) {
  std::string cleaned = name;
  std::replace(cleaned.begin(), cleaned.end(), '\\', '/');
  const fs::path named(cleaned);
  const fs::path candidate = named.is_absolute() ? named : fs::path(sheetPath).parent_path() / named;
  std::error_code error;
  if (fs::is_regular_file(candidate, error)) return candidate.string();
  const fs::path folder = candidate.parent_path().empty() ? fs::path(".") : candidate.parent_path();
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (strcasecmp(entry.path().filename().c_str(), candidate.filename().c_str()) == 0 && entry.is_regular_file(error))
      return entry.path().string();
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::vector<std::string> SheetWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      word = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? line.size() : close + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<SheetInfo> ReadCueSheet(const std::string& cuePath, std::string& error) {
  auto lines = ReadLines(cuePath, error);
  if (!lines) return std::nullopt;
  SheetInfo info;
  info.bigEndianTrack.push_back(false);
  bool raw = true;
  for (const std::string& line : *lines) {
    const auto words = SheetWords(line);
    if (words.empty()) continue;
    const std::string keyword = Upper(words[0]);
    if (keyword == "FILE") {
      if (words.size() < 2) {
        error = cuePath + ": a FILE line names no file";
        return std::nullopt;
      }
      const std::string type = words.size() > 2 ? Upper(words[2]) : "BINARY";
      if (type != "BINARY" && type != "MOTOROLA") {
        error = cuePath + ": data files of type " + type + " are not supported (BINARY or MOTOROLA)";
        return std::nullopt;
      }
      auto resolved = ResolveBeside(cuePath, words[1]);
      if (!resolved) {
        error = cuePath + ": the data file " + words[1] + " is missing";
        return std::nullopt;
      }
      info.files.push_back({*resolved, type == "MOTOROLA"});
    } else if (keyword == "TRACK" && !info.files.empty()) {
      info.bigEndianTrack.push_back(info.files.back().bigEndian);
      const std::string mode = words.size() > 2 ? Upper(words[2]) : "";
      if (mode != "AUDIO" && mode != "MODE1/2352" && mode != "MODE2/2352") raw = false;
    } else if (keyword == "PREGAP" || keyword == "POSTGAP") {
      raw = false;
    }
  }
  if (info.files.empty()) {
    error = cuePath + ": the cue sheet names no data file";
    return std::nullopt;
  }
  info.plainRawFile = raw && info.files.size() == 1;
  return info;
}

std::optional<SheetInfo> ReadTocSheet(const std::string& tocPath, std::string& error) {
  auto lines = ReadLines(tocPath, error);
  if (!lines) return std::nullopt;
  SheetInfo info;
  info.bigEndianTrack.push_back(false);
  bool inTrack = false;
  for (const std::string& line : *lines) {
    const auto words = SheetWords(line.substr(0, line.find("//")));
    std::string kept = line;
    if (words.empty()) {
      info.absoluteText += kept + "\n";
      continue;
    }
    const std::string keyword = Upper(words[0]);
    if (keyword == "TRACK") {
      inTrack = true;
      // cdrdao's raw audio files hold big-endian samples; a WAVE file or
      // the SWAP keyword means little-endian.
      info.bigEndianTrack.push_back(Upper(words.size() > 1 ? words[1] : "") == "AUDIO");
    } else if (inTrack && (keyword == "FILE" || keyword == "AUDIOFILE" || keyword == "DATAFILE") && words.size() > 1) {
      auto resolved = ResolveBeside(tocPath, words[1]);
      if (!resolved) {
        error = tocPath + ": the data file " + words[1] + " is missing";
        return std::nullopt;
      }
      bool bigEndian = info.bigEndianTrack.back() && !EndsWithIgnoringCase(words[1], ".wav");
      for (size_t w = 2; w < words.size(); ++w)
        if (Upper(words[w]) == "SWAP") bigEndian = !bigEndian;
      info.bigEndianTrack.back() = bigEndian;
      info.files.push_back({*resolved, bigEndian});
      const std::string quoted = "\"" + words[1] + "\"";
      const size_t at = kept.find(quoted);
      const std::string absolute = "\"" + fs::absolute(*resolved).string() + "\"";
      if (at != std::string::npos) kept.replace(at, quoted.size(), absolute);
    }
    info.absoluteText += kept + "\n";
  }
  return info;
}

}  // namespace platform::mscdex
