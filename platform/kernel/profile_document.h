// A profile file in memory, line by line, so that a change touches only the
// lines it must and everything else (comments, other programs' sections,
// odd lines, the line ends) is written back as it was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(default)

namespace platform::profile {

class Document {
 public:
  static Document Parse(std::string_view text);
  std::string Text() const;

  // First section of that name, first key of that name in it.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // 1-based line of the key, 0 when missing.
  int LineOf(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // Each returns true when the text changed.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool RemoveKey(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;  // as in the file, without the line end
    std::string name;  // section or key name, trimmed
    std::string value; // trimmed, quotes removed
  };

  // [begin, end) of the first section of that name: its header and lines.
  std::optional<std::pair<size_t, size_t>> FindSection(std::string_view section) const;
  static Line ParseLine(std::string text);

  std::vector<Line> lines_;
  std::string lineEnd_ = "\r\n";
  bool endsWithLineEnd_ = true;
};

bool SameName(std::string_view a, std::string_view b);

}  // namespace platform::profile

#pragma GCC visibility pop
