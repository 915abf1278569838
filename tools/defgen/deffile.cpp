// Reading .def files line by line; ';' starts a comment.
#include "deffile.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace defgen {
namespace {

// Turns the text of a .def file into a DefFile. Each line loses its comment, is split into words
// and judged by the first: a known statement opens a section, and other lines are entries of the
// section that is open. Once all lines are read, a check for duplicates runs over the exports, and
// those without an ordinal get one. Errors are thrown as DefError with file and line, so a caller
// gets a complete result or none.
const char* const kStatements[] = {"LIBRARY", "NAME",     "DESCRIPTION", "EXETYPE",  "STUB",     "CODE",
                                   "DATA",    "SEGMENTS", "HEAPSIZE",    "STACKSIZE", "EXPORTS", "IMPORTS",
                                   "PROTMODE", "REALMODE", "APPLOADER",  "OLD",      "VERSION"};

bool IsStatement(const std::string& word) {
  for (const char* statement : kStatements)
    if (strcasecmp(word.c_str(), statement) == 0) return true;
  return false;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 can be; hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool NameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Words of a line; a quoted text ('...' or "...") is one word with its quotes.
std::vector<std::string> Words(const std::string& line, const std::string& path, int number) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
    } else if (c == '\'' || c == '"') {
      // Only the same kind of quote closes the text, so "it's" in double quotes stays one word.
      const auto close = line.find(c, at + 1);
      if (close == std::string::npos) throw DefError(path, number, "text in quotes is not closed");
      words.push_back(line.substr(at, close - at + 1));
      at = close + 1;
    } else if (c == '=' || c == '@') {
      // These split words even without spaces around them: Play=DoPlay@3 gives Play, =, DoPlay, @
      // and 3.
      words.emplace_back(1, c);
      ++at;
    } else {
      const size_t start = at;
      while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) && line[at] != '=' && line[at] != '@')
        ++at;
      words.push_back(line.substr(start, at - start));
    }
  }
  return words;
}

bool ValidName(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!NameCharacter(c)) return false;
  return true;
}

// Needs at least one word, which both calls in ParseDef make sure of. The parts are read in fixed
// order: name, internal name, ordinal, then options.
Export ReadExport(const std::vector<std::string>& words, const std::string& path, int number) {
  Export entry;
  entry.line = number;
  size_t at = 0;
  entry.name = words[at++];
  // Without '=', the symbol has the export's own name.
  entry.internal = entry.name;
  if (at < words.size() && words[at] == "=") {
    if (++at >= words.size()) throw DefError(path, number, "'=' without the internal name");
    entry.internal = words[at++];
  }
  // Also catches a misplaced sign: in a line "= x" the name read is "=", which is no name.
  if (!ValidName(entry.name)) throw DefError(path, number, "\"" + entry.name + "\" is not an export name");
  if (!ValidName(entry.internal)) throw DefError(path, number, "\"" + entry.internal + "\" is not a symbol name");
  if (at < words.size() && words[at] == "@") {
    if (++at >= words.size()) throw DefError(path, number, "'@' without an ordinal");
    const std::string& digits = words[at++];
    unsigned long value = 0;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) throw DefError(path, number, "\"" + digits + "\" is not an ordinal");
      value = value * 10 + static_cast<unsigned long>(c - '0');
      // Leaves as soon as the limit is passed, so a long row of digits cannot overflow value:
      // 70000 stops at its fifth digit and is refused below.
      if (value > 0xFFFF) break;
    }
    if (value == 0 || value > 0xFFFF) throw DefError(path, number, "an ordinal is 1 to 65535, not " + digits);
    entry.ordinal = static_cast<uint16_t>(value);
    entry.explicitOrdinal = true;
  }
  for (; at < words.size(); ++at) {
    const std::string word = Upper(words[at]);
    if (word == "NONAME") {
      // The ordinal comes before the options, so it is known by now whether one was given.
      if (!entry.explicitOrdinal) throw DefError(path, number, "NONAME needs an ordinal");
      entry.noName = true;
    } else if (word == "RESIDENTNAME") {
      entry.residentName = true;
    } else if (word == "NODATA" || word == "PRIVATE" ||
               std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      // Data-segment and parameter-word hints of the 16-bit linker.
    } else {
      throw DefError(path, number, "unknown export option \"" + words[at] + "\"");
    }
  }
  return entry;
}

std::string Unquote(const std::string& word) {
  // Looking at the front is enough, since Words ends a word that starts with a quote at the
  // matching one.
  if (word.size() >= 2 && (word.front() == '\'' || word.front() == '"')) return word.substr(1, word.size() - 2);
  return word;
}

}  // namespace

DefFile ParseDef(const std::string& text, const std::string& path) {
  DefFile def;
  std::istringstream lines(text);
  std::string line;
  std::string section;
  int number = 0;
  bool named = false;
  while (std::getline(lines, line)) {
    ++number;
    // Cut before the line is split, so an apostrophe in a comment is not taken for an open quote.
    if (const auto comment = line.find(';'); comment != std::string::npos) line.erase(comment);
    const auto words = Words(line, path, number);
    if (words.empty()) continue;
    const std::string first = Upper(words[0]);
    // Statement words win over export names: a line that starts with Data closes EXPORTS and opens
    // DATA.
    if (!IsStatement(first)) {
      // Entries under SEGMENTS and IMPORTS are passed over. Before the first statement section is
      // empty, so an entry there is an error.
      if (section == "EXPORTS") def.exports.push_back(ReadExport(words, path, number));
      else if (section != "SEGMENTS" && section != "IMPORTS") throw DefError(path, number, "unknown statement \"" + words[0] + "\"");
      continue;
    }
    section = first;
    std::vector<std::string> rest(words.begin() + 1, words.end());
    if (first == "LIBRARY" || first == "NAME") {
      // LIBRARY and NAME share one flag, so a file may hold just one of the two.
      if (named) throw DefError(path, number, "the module is named twice");
      if (rest.empty() || !ValidName(Unquote(rest[0]))) throw DefError(path, number, first + " needs the module's name");
      def.module = Upper(Unquote(rest[0]));
      def.library = first == "LIBRARY";
      named = true;
    } else if (first == "DESCRIPTION") {
      if (rest.empty()) throw DefError(path, number, "DESCRIPTION needs a text");
      def.description = Unquote(rest[0]);
    } else if (first == "EXPORTS" && !rest.empty()) {
      // The first export may stand on the EXPORTS line itself; the following lines then go on with
      // the section.
      def.exports.push_back(ReadExport(rest, path, number));
    }
  }
  if (!named) throw DefError(path, 1, "no LIBRARY or NAME statement names the module");

  // All given ordinals are collected before any is handed out; otherwise an early export could
  // take the 1 that a later line claims with @1.
  std::set<uint16_t> used;
  std::set<std::string> names;
  for (const Export& entry : def.exports) {
    if (!names.insert(Upper(entry.name)).second) throw DefError(path, entry.line, entry.name + " is exported twice");
    if (entry.explicitOrdinal && !used.insert(entry.ordinal).second)
      throw DefError(path, entry.line, "the ordinal " + std::to_string(entry.ordinal) + " is given twice");
  }
  // For A, B @1, C @3 and D, A gets 2 and D gets 4.
  uint16_t next = 1;
  for (Export& entry : def.exports) {
    if (entry.explicitOrdinal) continue;
    while (used.count(next)) ++next;
    entry.ordinal = next;
    used.insert(next);
  }
  return def;
}

DefFile ReadDef(const std::string& path) {
  // Binary mode may leave a '\r' at the end of a line, which Words skips as white space.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DefError(path, 0, "cannot read the file");
  return ParseDef({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, path);
}

}  // namespace defgen
