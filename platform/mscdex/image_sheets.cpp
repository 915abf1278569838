/*
 * Checks cue sheets and cdrdao TOC files ahead of libcdio and gathers their data files and byte
 * orders. Each reader refuses text with NUL bytes, splits it into lines and words, and acts on a
 * line's first word. Cue lines feed one CueRules object, which carries the current file, track and
 * index along, so they must reach it in sheet order, with End last. TOC lines are checked one by
 * one and copied out with absolute data file names. The first fault found ends the reading with
 * nullopt and a message in `error`.
 */
#include "image_sheets.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace platform::mscdex {
namespace {

// toupper is undefined for negative values, so each char goes through unsigned char first.
std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& tail) {
  // The size test comes first because the pointer arithmetic would otherwise start before the
  // text.
  return text.size() >= tail.size() && strcasecmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

// A data file named by a sheet: relative to the sheet's folder unless
// absolute, matched ignoring case (sheets written on other systems often
// differ in case from the files beside them).
std::optional<std::string> ResolveBeside(const std::string& sheetPath, const std::string& name) {
  std::string cleaned = name;
  // Sheets may use backslashes between folders: SUB\A.BIN becomes SUB/A.BIN, which splits into
  // folder and file here.
  std::replace(cleaned.begin(), cleaned.end(), '\\', '/');
  const fs::path named(cleaned);
  const fs::path candidate = named.is_absolute() ? named : fs::path(sheetPath).parent_path() / named;
  std::error_code error;
  // The exact spelling wins, so the folder is searched only when it fails.
  if (fs::is_regular_file(candidate, error)) return candidate.string();
  // A sheet given as plain disc.cue has an empty parent path, which cannot be listed, so "." takes
  // its place. Only the file name itself is matched ignoring case; folders must be spelled as on
  // disk. A folder that cannot be opened lists nothing and ends in nullopt.
  const fs::path folder = candidate.parent_path().empty() ? fs::path(".") : candidate.parent_path();
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (strcasecmp(entry.path().filename().c_str(), candidate.filename().c_str()) == 0 && entry.is_regular_file(error))
      return entry.path().string();
  }
  return std::nullopt;
}

std::optional<std::string> ReadText(const std::string& path, std::string& error) {
  // Binary mode keeps the bytes as they are, so IsText and Lines judge the real content. `error`
  // is set only when the open fails.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Blank lines are kept, so that index n + 1 is the line number shown in messages. One trailing
// carriage return is dropped, which lets CR LF sheets read like LF ones.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

bool IsText(const std::string& path, const std::string& text, std::string& error) {
  if (text.find('\0') == std::string::npos) return true;
  error = path + " holds NUL bytes: not a sheet";
  return false;
}

// Bytes a sector of each track mode takes in the data file.
std::optional<int64_t> SectorBytes(const std::string& mode) {
  // The match is exact, so the caller passes the mode in capitals; a mode outside this table is
  // refused by CueRules::Track.
  static const std::pair<const char*, int64_t> kModes[] = {
      {"AUDIO", 2352},     {"CDG", 2448},       {"MODE1/2048", 2048}, {"MODE1/2352", 2352},
      {"MODE2/2336", 2336}, {"MODE2/2352", 2352}, {"CDI/2336", 2336},   {"CDI/2352", 2352},
  };
  for (const auto& [name, bytes] : kModes)
    if (mode == name) return bytes;
  return std::nullopt;
}

// mm:ss:ff with seconds below 60 and frames below 75, as a frame count.
std::optional<int64_t> SheetTime(const std::string& text) {
  int64_t parts[3] = {};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    // The last part runs to the end of the text, so a third colon lands in it and fails the digit
    // test. Empty parts are refused, and three digits at most keep the sums far from overflow.
    const size_t end = i < 2 ? text.find(':', at) : text.size();
    if (end == std::string::npos || end == at || end - at > 3) return std::nullopt;
    for (size_t c = at; c < end; ++c) {
      if (!std::isdigit(static_cast<unsigned char>(text[c]))) return std::nullopt;
      parts[i] = parts[i] * 10 + (text[c] - '0');
    }
    at = end + 1;
  }
  if (parts[1] >= 60 || parts[2] >= 75) return std::nullopt;
  // 75 frames make a second: 00:02:00 gives 150 and 74:30:12 gives (74 × 60 + 30) × 75 + 12 =
  // 335262.
  return (parts[0] * 60 + parts[1]) * 75 + parts[2];
}

// A whole number of at most two digits (track and index numbers).
std::optional<int> SheetNumber(const std::string& text) {
  // The two-digit limit also means stoi cannot throw: "07" gives 7, while "007" and "-1" give
  // nullopt.
  if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(text);
}

// What a cue sheet must hold before libcdio reads it: its parser trusts
// track numbers and times (a sheet going from TRACK 01 to TRACK 70 has
// crashed it), and a track that starts past the end of its data file
// comes out of it with a negative length. Each check returns the line's
// fault, or nothing.
class CueRules {
 public:
  // A track's INDEX 00 may lie in the file before the one of its INDEX 01.
  void File(int64_t bytes) {
    // Index times count from the start of each data file, so the position starts again at zero.
    // The track and its last index stay, because a track may go on into the new file.
    fileBytes_ = bytes;
    fileSector_ = 0;
    fileByte_ = 0;
    sectorBytes_ = 0;
  }

  std::string Track(const std::vector<std::string>& words) {
    // A new TRACK line closes the track before it, so a missing INDEX 01 is found here, or in End
    // for the last track.
    if (std::string fault = TrackDone(); !fault.empty()) return fault;
    if (!fileBytes_) return "TRACK before any FILE line";
    if (words.size() < 3) return "a TRACK line needs a number and a mode";
    const auto number = SheetNumber(words[1]);
    if (!number || *number < 1 || *number > 99) return "track number " + words[1] + " is not 1 to 99";
    if (track_ && *number != track_ + 1)
      return "TRACK " + words[1] + " after track " + std::to_string(track_) + ": tracks are numbered one after another";
    const auto bytes = SectorBytes(words[2]);
    if (!bytes) return "unknown track mode " + words[2];
    // State changes only after all the checks above have passed.
    track_ = *number;
    trackBytes_ = *bytes;
    lastIndex_ = -1;
    hasStart_ = false;
    return {};
  }

  // Turns the time into a byte position by adding the sectors since the last index to a running
  // total. With TRACK 01 MODE1/2048 at 00:00:00 and TRACK 02 AUDIO at 00:10:00, the second index
  // is at sector 750 and byte 750 × 2048 = 1536000. Its own 2352-byte sectors count only from
  // there on.
  std::string Index(const std::vector<std::string>& words) {
    if (!track_) return "INDEX outside a TRACK";
    if (words.size() < 3) return "an INDEX line needs a number and a time";
    const auto number = SheetNumber(words[1]);
    if (!number) return "index number " + words[1] + " is not 0 to 99";
    // lastIndex_ is -1 at the start of a track, so INDEX 00 or INDEX 01 may come first; a repeated
    // number is refused.
    if (*number <= lastIndex_) return "INDEX " + words[1] + " out of order";
    const auto time = SheetTime(words[2]);
    if (!time) return "time " + words[2] + " is not mm:ss:ff (seconds below 60, frames below 75)";
    // Equal times pass, so INDEX 00 and INDEX 01 may share a position. This test also keeps the
    // sector difference below from going negative.
    if (*time < fileSector_) return "INDEX " + words[1] + " at " + words[2] + " lies before the one above it";
    // The bytes of the sectors since the last index are in the last mode.
    const int64_t byte = fileByte_ + (*time - fileSector_) * (sectorBytes_ ? sectorBytes_ : trackBytes_);
    // fileBytes_ has a value here: track_ is set only by Track, which refuses to run before a FILE
    // line. An index exactly at the file's end is refused too, as no sector would follow it.
    if (byte >= *fileBytes_)
      return "track " + std::to_string(track_) + " INDEX " + words[1] + " at " + words[2] +
             " starts past the end of its data file";
    fileSector_ = *time;
    fileByte_ = byte;
    // From this index on, sectors have the current track's size; the next index measures its
    // distance with it.
    sectorBytes_ = trackBytes_;
    lastIndex_ = *number;
    hasStart_ = hasStart_ || *number == 1;
    return {};
  }

  // Checks the line's form only. The position in the file does not move, since a gap takes no
  // bytes from it.
  std::string Gap(const std::vector<std::string>& words) {
    if (!track_) return words[0] + " outside a TRACK";
    if (words.size() < 2 || !SheetTime(words[1])) return words[0] + " needs a time mm:ss:ff";
    return {};
  }

  // Needed after the last line, because no further TRACK line comes to close the last track.
  std::string End() {
    if (std::string fault = TrackDone(); !fault.empty()) return fault;
    return track_ ? "" : "the cue sheet holds no TRACK";
  }

 private:
  std::string TrackDone() const {
    return track_ && !hasStart_ ? "track " + std::to_string(track_) + " has no INDEX 01" : "";
  }

  // Empty until the first FILE line, which is how Track tells that none has come.
  std::optional<int64_t> fileBytes_;
  // Sector and byte of the last index in the current file, the sector size in force since then (0
  // before the file's first index), and the current track's sector size.
  int64_t fileSector_ = 0, fileByte_ = 0, sectorBytes_ = 0, trackBytes_ = 0;
  // 0 until the first TRACK line; valid track numbers start at 1.
  int track_ = 0;
  int lastIndex_ = -1;
  bool hasStart_ = false;
};

// A TOC file's audio FILE line, `FILE "name" [SWAP] [#OFFSET] START
// [LENGTH]`: the start (mm:ss:ff or samples) and the length within the
// data file, or libcdio gives tracks that read past its end.
std::string TocFileFault(const std::string& dataPath, const std::vector<std::string>& words) {
  auto digits = [](const std::string& text) {
    // Twelve digits at most keep stoll from throwing and the later sums within 64 bits.
    return !text.empty() && text.size() <= 12 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  auto position = [&](const std::string& text) -> std::optional<int64_t> {
    // Both forms become bytes: 00:02:00 is 150 × 2352 = 352800. A plain number counts stereo
    // 16-bit samples of 4 bytes, so 588 is 2352, one whole frame.
    if (auto time = SheetTime(text)) return *time * 2352;
    if (!digits(text)) return std::nullopt;
    return std::stoll(text) * 4;
  };
  // Words 0 and 1 are the keyword and the file name.
  size_t at = 2;
  if (at < words.size() && Upper(words[at]) == "SWAP") ++at;
  int64_t offset = 0;
  if (at < words.size() && words[at].starts_with('#')) {
    if (!digits(words[at].substr(1))) return "byte offset " + words[at] + " is not a number";
    offset = std::stoll(words[at].substr(1));
    ++at;
  }
  if (at >= words.size()) return "a FILE line needs the track's start in the file";
  const auto start = position(words[at]);
  if (!start) return "start " + words[at] + " is neither mm:ss:ff nor a sample count";
  std::error_code error;
  const auto bytes = static_cast<int64_t>(fs::file_size(dataPath, error));
  if (error) return {};
  // The start counts from the byte offset. In a file of 352800 bytes, #2352 with a start of
  // 00:02:00 gives 355152 and is refused.
  if (offset + *start >= bytes) return "the track starts past the end of its data file";
  if (at + 1 < words.size()) {
    const auto length = position(words[at + 1]);
    if (!length) return "length " + words[at + 1] + " is neither mm:ss:ff nor a sample count";
    // A track may end exactly at the file's end, so equality passes here, unlike for the start.
    if (offset + *start + *length > bytes) return "the track runs past the end of its data file";
  }
  return {};
}

}  // namespace

// FILE "my disc.bin" BINARY gives three words, the second without its quotes. An empty pair of
// quotes gives an empty word, and a quote inside an unquoted word is an ordinary character.
std::vector<std::string> SheetWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      // A quote that is never closed takes the rest of the line.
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
  auto text = ReadText(cuePath, error);
  if (!text) return std::nullopt;
  return ReadCueSheetText(cuePath, *text, error);
}

// Handles FILE, TRACK, INDEX, PREGAP and POSTGAP; lines with other keywords pass unchecked. `raw`
// starts true and is cleared by whatever breaks the fixed 2352-byte step from sector to sector.
std::optional<SheetInfo> ReadCueSheetText(const std::string& cuePath, const std::string& text, std::string& error) {
  if (!IsText(cuePath, text, error)) return std::nullopt;
  SheetInfo info;
  // Fills the unused index 0, so that the first track's entry lands at 1.
  info.bigEndianTrack.push_back(false);
  bool raw = true;
  CueRules rules;
  const auto lines = Lines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const auto words = SheetWords(lines[n]);
    if (words.empty()) continue;
    const std::string keyword = Upper(words[0]);
    std::string fault;
    if (keyword == "FILE") {
      if (words.size() < 2) {
        error = cuePath + ": a FILE line names no file";
        return std::nullopt;
      }
      // A FILE line without a type counts as BINARY.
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
      std::error_code sizeError;
      const auto bytes = fs::file_size(*resolved, sizeError);
      // A size that cannot be read counts as 0, so the first INDEX in that file is refused.
      rules.File(sizeError ? 0 : static_cast<int64_t>(bytes));
      info.files.push_back({*resolved, type == "MOTOROLA"});
    } else if (keyword == "TRACK") {
      std::vector<std::string> upper = words;
      if (upper.size() > 2) upper[2] = Upper(upper[2]);
      fault = rules.Track(upper);
      if (fault.empty()) {
        // files.back() is valid here, because Track has already refused a TRACK line that comes
        // before any FILE line.
        info.bigEndianTrack.push_back(info.files.back().bigEndian);
        if (upper[2] != "AUDIO" && upper[2] != "MODE1/2352" && upper[2] != "MODE2/2352") raw = false;
      }
    } else if (keyword == "INDEX") {
      fault = rules.Index(words);
    } else if (keyword == "PREGAP" || keyword == "POSTGAP") {
      fault = rules.Gap(words);
      // A PREGAP of 00:02:00 would put the following disc sectors 150 ahead of their place in the
      // file.
      raw = false;
    }
    if (!fault.empty()) {
      error = cuePath + " line " + std::to_string(n + 1) + ": " + fault;
      return std::nullopt;
    }
  }
  if (info.files.empty()) {
    error = cuePath + ": the cue sheet names no data file";
    return std::nullopt;
  }
  if (std::string fault = rules.End(); !fault.empty()) {
    error = cuePath + ": " + fault;
    return std::nullopt;
  }
  // With a second file, sector times start again at zero, so one multiplication no longer finds a
  // sector.
  info.plainRawFile = raw && info.files.size() == 1;
  return info;
}

std::optional<SheetInfo> ReadTocSheet(const std::string& tocPath, std::string& error) {
  auto text = ReadText(tocPath, error);
  if (!text) return std::nullopt;
  return ReadTocSheetText(tocPath, *text, error);
}

std::optional<SheetInfo> ReadTocSheetText(const std::string& tocPath, const std::string& text, std::string& error) {
  if (!IsText(tocPath, text, error)) return std::nullopt;
  const auto lines = Lines(text);
  SheetInfo info;
  info.bigEndianTrack.push_back(false);
  bool inTrack = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    // Words after // are ignored here, but the line is copied out with its comment.
    const auto words = SheetWords(line.substr(0, line.find("//")));
    std::string kept = line;
    if (words.empty()) {
      info.absoluteText += kept + "\n";
      continue;
    }
    const std::string keyword = Upper(words[0]);
    if (keyword == "TRACK") {
      // The unused entry 0 counts as well: after 99 tracks the size is 100, so the hundredth TRACK
      // line is refused.
      if (info.bigEndianTrack.size() > 99) {
        error = tocPath + " line " + std::to_string(n + 1) + ": more than 99 tracks";
        return std::nullopt;
      }
      inTrack = true;
      // cdrdao's raw audio files hold big-endian samples; a WAVE file or
      // the SWAP keyword means little-endian.
      info.bigEndianTrack.push_back(Upper(words.size() > 1 ? words[1] : "") == "AUDIO");
    } else if (inTrack && (keyword == "FILE" || keyword == "AUDIOFILE" || keyword == "DATAFILE") && words.size() > 1) {
      // Reached only inside a track, so bigEndianTrack.back() is that track's entry and not the
      // unused first one.
      auto resolved = ResolveBeside(tocPath, words[1]);
      if (!resolved) {
        error = tocPath + ": the data file " + words[1] + " is missing";
        return std::nullopt;
      }
      bool bigEndian = info.bigEndianTrack.back() && !EndsWithIgnoringCase(words[1], ".wav");
      for (size_t w = 2; w < words.size(); ++w)
        if (Upper(words[w]) == "SWAP") bigEndian = !bigEndian;
      info.bigEndianTrack.back() = bigEndian;
      // DATAFILE lines skip the range check, whose word order is that of audio lines.
      if (std::string fault = keyword == "DATAFILE" ? "" : TocFileFault(*resolved, words); !fault.empty()) {
        error = tocPath + " line " + std::to_string(n + 1) + ": " + fault;
        return std::nullopt;
      }
      info.files.push_back({*resolved, bigEndian});
      // Searching with the quotes on keeps the name from matching part of another word. The rest
      // of the line, offsets and times included, stays as it was.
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
