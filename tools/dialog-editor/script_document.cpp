/*
 * Turns dialogs back into resource script text. OpenScript compiles a script and keeps its dialogs
 * with a parallel list of change marks; DialogText writes one dialog, which ExportText puts into a
 * file of its own and SaveScript puts in place of the old lines. Both lean on the line numbers,
 * files and include lines the compiler recorded. SaveScript reads the script again after writing,
 * because its line numbers have moved by then. The functions that write or check return an empty
 * string for success, else the message.
 */
#include "script_document.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace dlgedit {
namespace {

// Looked for as a part of include lines, so both the quoted and the angle-bracket form count.
constexpr const char* kStyleHeader = "velkat10/velstyle.h";

// The one-byte codes a dialog template uses for the system's own classes. For another code the
// result is null and DialogText writes the class name instead.
const char* PredefinedName(uint8_t code) {
  switch (code) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return nullptr;
  }
}

// A script string: quotes doubled, control characters escaped; bytes from
// 0x80 stay as they are (the scripts are Windows-1252, as the programs).
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += "\"\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      // Two hexadecimal digits: a byte of 1 becomes \x01.
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string TextOrOrdinal(const rc::TextOrOrdinal& text) {
  return text.isOrdinal ? std::to_string(text.ordinal) : Quoted(text.text);
}

// The casts matter: a Windows-1252 letter from 0x80 up can be a negative char, which the character
// functions do not accept.
bool IsIdentifier(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (const char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The macro goes first so that a dialog named through a header keeps that name. Text that could
// not stand as a bare word is quoted.
std::string Name(const rc::DialogSource& dialog) {
  if (!dialog.nameMacro.empty()) return dialog.nameMacro;
  if (dialog.name.IsNumber()) return std::to_string(dialog.name.id);
  return IsIdentifier(dialog.name.text) ? dialog.name.text : Quoted(dialog.name.text);
}

// 0xFFFF is -1 in 16 bits, the usual id of a control that needs none, and is written that way.
std::string Id(const rc::DialogControlSource& control) {
  if (!control.idName.empty()) return control.idName;
  return control.id == 0xFFFF ? "-1" : std::to_string(control.id);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asks about controls without a predefined class code. An empty answer from flags counts as well,
// since it still means the library knows the class.
bool UsesLibraryNames(const rc::DialogSource& dialog, const FlagsText& flags) {
  for (const rc::DialogControlSource& control : dialog.controls)
    if (!control.classCode && flags && flags(control.className, control.style)) return true;
  return false;
}

bool IncludesStyleHeader(const rc::CompileResult& compiled) {
  for (const auto& include : compiled.headerIncludes)
    if (include.line.find(kStyleHeader) != std::string::npos) return true;
  return false;
}

}  // namespace

ScriptDocument OpenScript(const std::string& path, const rc::CompileOptions& options) {
  ScriptDocument document;
  document.path = path;
  document.options = options;
  document.compiled = rc::CompileFile(path, options);
  // A copy to work on: saving and exporting take the dialogs from here, while compiled stays as
  // the compiler gave it. The marks in changed go by the same index, so the two lists must grow
  // and shrink together.
  document.dialogs = document.compiled.dialogs;
  document.changed.assign(document.dialogs.size(), false);
  return document;
}

int FindDialog(const ScriptDocument& document, const std::string& name) {
  for (size_t i = 0; i < document.dialogs.size(); ++i) {
    const rc::DialogSource& d = document.dialogs[i];
    // A numbered dialog answers to its number or its exact macro name, so 101 and the macro
    // defined as 101 both find it. A dialog named by text is compared without regard to case. The
    // first match wins.
    const bool same = d.name.IsNumber() ? name == std::to_string(d.name.id) || name == d.nameMacro
                                        : strcasecmp(d.name.text.c_str(), name.c_str()) == 0;
    if (same) return static_cast<int>(i);
  }
  return -1;
}

// Each line ends in a plain \n, the last one too; SaveScript counts on this when it changes the
// line ends.
std::string DialogText(const rc::DialogSource& d, const FlagsText& flags) {
  std::string out = Name(d) + " DIALOG " + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " +
                    std::to_string(d.cx) + ", " + std::to_string(d.cy) + "\n";
  out += "STYLE " + StyleExpression(StyleOwner::Dialog, 0, "", d.style, flags) + "\n";
  if (d.hasCaption) out += "CAPTION " + Quoted(d.caption) + "\n";
  if (d.hasFont) out += "FONT " + std::to_string(d.pointSize) + ", " + Quoted(d.face) + "\n";
  if (d.menu.isOrdinal || !d.menu.text.empty())
    out += "MENU " + (d.menu.isOrdinal || !IsIdentifier(d.menu.text) ? TextOrOrdinal(d.menu) : d.menu.text) + "\n";
  if (!d.className.empty()) out += "CLASS " + Quoted(d.className) + "\n";
  out += "BEGIN\n";
  for (const rc::DialogControlSource& c : d.controls) {
    const char* predefined = PredefinedName(c.classCode);
    // Controls of all classes are written in the general CONTROL form, so one layout serves the
    // system's classes and the library's.
    out += "  CONTROL " + TextOrOrdinal(c.text) + ", " + Id(c) + ", " + Quoted(predefined ? predefined : c.className) +
           ", " + StyleExpression(StyleOwner::Control, c.classCode, c.className, c.style, flags) + ", " +
           std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.cx) + ", " +
           std::to_string(c.cy) + "\n";
  }
  return out + "END\n";
}

std::string ExportText(const ScriptDocument& document, int dialog, const std::string& outPath,
                       const FlagsText& flags) {
  // The index is not checked here; callers pass one that FindDialog or the list itself gave.
  const rc::DialogSource& d = document.dialogs[static_cast<size_t>(dialog)];
  std::error_code error;
  const fs::path outFolder = fs::absolute(fs::path(outPath), error).parent_path();
  std::string out = "// The dialog " + Name(d) + " of " + fs::path(document.path).filename().string() +
                    ", written by morvelo-dlgedit.\n";
  std::vector<std::string> written;
  for (const auto& include : document.compiled.headerIncludes) {
    std::string line = include.line;
    // A quoted include is found from the script's folder, so it is rewritten for the folder of the
    // output. With the header in /a/src and the output in /a/out, the line names ../src/ids.h.
    // Three or more steps up give the whole path instead.
    if (include.quoted && !include.file.empty()) {
      const fs::path found = fs::absolute(include.file, error);
      // Relative when the two are near each other, else the whole path.
      fs::path relative = found.lexically_relative(outFolder);
      if (relative.empty() || relative.generic_string().starts_with("../../../")) relative = found;
      line = "#include " + Quoted(relative.generic_string());
    }
    // Compared after the rewriting, when two spellings of one header may have become the same
    // line.
    bool seen = false;
    for (const std::string& w : written) seen = seen || w == line;
    if (!seen) written.push_back(line);
  }
  if (UsesLibraryNames(d, flags) && !IncludesStyleHeader(document.compiled))
    written.push_back(std::string("#include <") + kStyleHeader + ">");
  for (const std::string& line : written) out += line + "\n";
  return out + "\n" + DialogText(d, flags);
}

std::string WriteWhole(const std::string& path, const std::string& text) {
  // The temporary file lies beside the target, so the rename stays within one folder and swaps the
  // whole file at once. Until then the target keeps its old contents.
  const std::string temporary = path + ".dlgedit-tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return "cannot write " + temporary;
    out << text;
    // Flushing brings out a write error, such as a full disk, before the target is replaced.
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return "cannot write " + temporary;
    }
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return "cannot replace " + path + ": " + error.message();
  }
  return {};
}

std::string SaveScript(ScriptDocument& document, const FlagsText& flags) {
  // Per file, the changed dialogs' lines, last first so earlier line
  // numbers stay right.
  std::map<std::string, std::vector<size_t>> byFile;
  for (size_t i = 0; i < document.dialogs.size(); ++i) {
    if (!document.changed[i]) continue;
    const rc::DialogSource& d = document.dialogs[i];
    // The old text is replaced as one run of lines, which is possible within a single file only.
    if (d.end.file != d.begin.file) return "the dialog " + Name(d) + " ends in another file than it starts";
    // A dialog made in the editor goes at the end of the script.
    byFile[d.begin.file.empty() ? document.path : d.begin.file].push_back(i);
  }

  for (auto& [file, indices] : byFile) {
    const std::string text = ReadFile(file);
    // Lines with their ends, so that line ends of every kind stay.
    std::vector<std::string> lines;
    // A last line without an end is kept as it is: "a\r\nb" becomes "a\r\n" and "b", and joining
    // the pieces gives the same text back.
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      const size_t next = end == std::string::npos ? text.size() : end + 1;
      lines.push_back(text.substr(at, next - at));
      at = next;
    }
    // One \r\n anywhere makes the new lines end that way; the old lines keep the ends they have.
    const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    auto withEnds = [&](const std::string& block) {
      std::string out;
      for (size_t at = 0; at < block.size();) {
        // The block must end in \n. Without it end would be npos, end + 1 would wrap to 0, and the
        // loop would start over.
        const size_t end = block.find('\n', at);
        out += block.substr(at, end - at) + newline;
        at = end + 1;
      }
      return out;
    };
    // Last first, so that the earlier lines stay where they are; the new
    // ones after them, in the order they were made.
    std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) {
      return document.dialogs[a].begin.line > document.dialogs[b].begin.line;
    });
    bool needsStyleHeader = false;
    for (const size_t i : indices) {
      const rc::DialogSource& d = document.dialogs[i];
      needsStyleHeader = needsStyleHeader || UsesLibraryNames(d, flags);
      if (d.begin.file.empty()) {
        // A file whose last line has no end gets one first, else the new dialog would run on from
        // that line.
        if (!lines.empty() && lines.back().find('\n') == std::string::npos) lines.back() += newline;
        lines.push_back(newline + withEnds(DialogText(d, flags)));
        continue;
      }
      const size_t first = static_cast<size_t>(d.begin.line - 1), last = static_cast<size_t>(d.end.line - 1);
      // A range past the file's present end stops the save before this file is written.
      if (last >= lines.size() || first > last) return "the script " + file + " changed since it was opened";
      lines.erase(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(last) + 1);
      lines.insert(lines.begin() + static_cast<long>(first), withEnds(DialogText(d, flags)));
    }
    // The flag names come from the library's header: included once at the
    // top, after the file's first #include lines (or its opening comment).
    for (const std::string& line : lines)
      if (line.rfind("#include", 0) == 0 && line.find(kStyleHeader) != std::string::npos) needsStyleHeader = false;
    // Done after the replacements, since a line put in at the top would shift all the recorded
    // positions below it.
    if (needsStyleHeader) {
      size_t at = 0;
      while (at < lines.size() && lines[at].rfind("#include", 0) != 0) ++at;
      if (at == lines.size()) {
        at = 0;
        while (at < lines.size() && (lines[at].rfind("//", 0) == 0 || lines[at].find_first_not_of(" \t\r\n") == std::string::npos)) ++at;
      } else {
        while (at < lines.size() && lines[at].rfind("#include", 0) == 0) ++at;
      }
      lines.insert(lines.begin() + static_cast<long>(at), std::string("#include <") + kStyleHeader + ">" + newline);
    }
    std::string out;
    for (const std::string& line : lines) out += line;
    if (std::string failed = WriteWhole(file, out); !failed.empty()) return failed;
  }
  // Read again, so that the dialogs' lines are where the file now has them.
  try {
    // The new document replaces the old one only if the compile succeeds, and its change marks are
    // then all clear. After an error the dialogs and marks in memory stay as they were.
    document = OpenScript(document.path, document.options);
  } catch (const rc::CompileError& error) {
    return std::string("the saved script does not compile: ") + error.what();
  }
  return {};
}

// The field sizes count the terminating zero, so a text as long as its field is already too long.
// A caption given as an ordinal has no text to measure.
std::string CheckFields(const rc::DialogControlSource& control) {
  if (!control.text.isOrdinal && control.text.text.size() >= kCaptionField)
    return "The caption has " + std::to_string(control.text.text.size()) + " characters; a control's caption can hold " +
           std::to_string(kCaptionField - 1) + ".";
  if (control.className.size() >= kClassField)
    return "The class name " + control.className + " is longer than the " + std::to_string(kClassField - 1) +
           " characters a class name can have.";
  return {};
}

}  // namespace dlgedit
