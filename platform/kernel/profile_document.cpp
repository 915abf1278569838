// Reading and changing profile text. A line is a section header "[name]",
// a key "name=value", or anything else (comments, blanks, stray text),
// which is kept but never matched.
#include "profile_document.h"

#include <strings.h>

#include <algorithm>

namespace platform::profile {
namespace {

// Splits profile text into classified lines, answers lookups from them and joins them again. Parse
// cuts the text, and ParseLine gives each line its kind, name and value beside its own text.
// Text() writes only those texts, so an untouched line keeps its wording. Lookups start from
// FindSection, and Value and RemoveKey reach their key through LineOf. Set passes the lines it
// writes through ParseLine too, which keeps the parsed fields in step with the text.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Unquote(std::string_view value) {
  // Takes off one matching pair; the size test leaves a lone quote mark alone. ParseLine trims
  // before this, so blanks inside the quotes survive.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because a view need not end in a zero; the shared length then
  // keeps strncasecmp inside both.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

Document::Line Document::ParseLine(std::string text) {
  Line line;
  const std::string_view trimmed = Trim(text);
  if (!trimmed.empty() && trimmed.front() == '[') {
    const auto close = trimmed.find(']');
    line.kind = Kind::Section;
    // In "[ fonts ]" the bracket closes at 8, so 7 characters from position 1 are taken and
    // trimmed to "fonts". Without a closing bracket the rest of the line is the name.
    line.name = std::string(Trim(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
  } else if (!trimmed.empty() && trimmed.front() != ';') {
    // The first equals sign divides the line: "a=b=c" has the name a and the value b=c. A line
    // without one stays Other.
    const auto equals = trimmed.find('=');
    if (equals != std::string_view::npos) {
      line.kind = Kind::Key;
      line.name = std::string(Trim(trimmed.substr(0, equals)));
      line.value = Unquote(Trim(trimmed.substr(equals + 1)));
    }
  }
  // Moved last, because trimmed is a view into text and must not be read afterwards.
  line.text = std::move(text);
  return line;
}

Document Document::Parse(std::string_view text) {
  Document document;
  // A UTF-8 mark from a modern editor stays in the text but not in the name.
  size_t at = 0;
  const bool crlf = text.find("\r\n") != std::string_view::npos;
  // Text without a line feed, such as that of a new file, gets CRLF.
  document.lineEnd_ = crlf || text.find('\n') == std::string_view::npos ? "\r\n" : "\n";
  document.endsWithLineEnd_ = text.empty() || text.back() == '\n';
  while (at < text.size()) {
    auto end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(at, end - at);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line = ParseLine(std::string(raw));
    // With the mark in front, a first line "[desktop]" would not start with a bracket and its
    // section would be missed. It is parsed again without the mark, then given back its full text.
    if (at == 0 && raw.starts_with("\xEF\xBB\xBF")) {
      Line bare = ParseLine(std::string(raw.substr(3)));
      bare.text = line.text;
      line = std::move(bare);
    }
    document.lines_.push_back(std::move(line));
    at = end + 1;
  }
  return document;
}

std::string Document::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i].text;
    if (i + 1 < lines_.size() || endsWithLineEnd_) text += lineEnd_;
  }
  return text;
}

// Names in the text are read trimmed, so the names asked for are too.
std::optional<std::pair<size_t, size_t>> Document::FindSection(std::string_view section) const {
  section = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !SameName(lines_[i].name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::optional<std::string> Document::Value(std::string_view section, std::string_view key) const {
  const int line = LineOf(section, key);
  // A missing key gives nullopt, while a key with nothing after its equals sign gives an empty
  // string; callers can tell the two apart.
  if (!line) return std::nullopt;
  return lines_[static_cast<size_t>(line - 1)].value;
}

int Document::LineOf(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return 0;
  key = Trim(key);
  for (size_t i = range->first + 1; i < range->second; ++i)
    if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) return static_cast<int>(i + 1);
  return 0;
}

std::vector<std::string> Document::Sections() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section) continue;
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, line.name); }))
      names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> Document::Keys(std::string_view section) const {
  std::vector<std::string> names;
  const auto range = FindSection(section);
  if (!range) return names;
  for (size_t i = range->first + 1; i < range->second; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::Key) continue;
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, line.name); }))
      names.push_back(line.name);
  }
  return names;
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value) {
  const auto range = FindSection(section);
  if (range) {
    // Tracks the last line that is not blank, so a new key goes above the blank lines before the
    // next header. For "[a]", "x=1", "", "[b]" it ends at 1 and the key is inserted at 2. An empty
    // section takes the key right under its header.
    size_t lastContent = range->first;
    for (size_t i = range->first + 1; i < range->second; ++i) {
      Line& line = lines_[i];
      if (line.kind == Kind::Key && SameName(line.name, Trim(key))) {
        // The key keeps its spelling; the value is written as given.
        std::string text = line.name + "=" + std::string(value);
        // The whole line is compared, so setting 1 over "x = 1" counts as a change and leaves
        // "x=1".
        if (text == line.text) return false;
        line = ParseLine(std::move(text));
        return true;
      }
      if (!Trim(line.text).empty()) lastContent = i;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                  ParseLine(std::string(key) + "=" + std::string(value)));
    return true;
  }
  // Sets a new section off with one blank line, unless the file is empty or already ends in one.
  if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(ParseLine(""));
  lines_.push_back(ParseLine("[" + std::string(section) + "]"));
  lines_.push_back(ParseLine(std::string(key) + "=" + std::string(value)));
  endsWithLineEnd_ = true;
  return true;
}

bool Document::RemoveKey(std::string_view section, std::string_view key) {
  const int line = LineOf(section, key);
  if (!line) return false;
  // Only the first key of that name goes; a later duplicate in the section is what Value finds
  // next.
  lines_.erase(lines_.begin() + (line - 1));
  return true;
}

bool Document::RemoveSection(std::string_view section) {
  const auto range = FindSection(section);
  if (!range) return false;
  // The range runs up to the next header, so comments and blank lines in between go with the
  // section.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->first),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->second));
  return true;
}

}  // namespace platform::profile
