// The resource compiler: a script in, the compiled resources out, and the
// C++ source that holds them as a module's table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace rc {

// A type or name: a string, or a number when `text` is empty.
struct ResourceName {
  std::string text;
  uint16_t id = 0;
  bool IsNumber() const { return text.empty(); }
  std::string Describe() const { return IsNumber() ? std::to_string(id) : text; }
};

struct Resource {
  ResourceName type;
  ResourceName name;
  std::vector<uint8_t> data;
  Location where;
};

// A text or an ordinal, as a template holds a control's text or a menu.
struct TextOrOrdinal {
  std::string text;
  bool isOrdinal = false;
  uint16_t ordinal = 0;
};

// A dialog as the script wrote it, for tools that edit scripts: what its
// template holds, the names the script gave to numbers, and where the
// statement is.
struct DialogControlSource {
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  std::string idName;  // the macro the identifier was written as, or empty
  uint32_t style = 0;
  uint8_t classCode = 0;  // 0x80 BUTTON ... 0x85 COMBOBOX, or 0: className
  std::string className;
  TextOrOrdinal text;
};

struct DialogSource {
  ResourceName name;
  std::string nameMacro;  // the macro the name was written as, or empty
  Location begin, end;    // the line of its name and the line of its END
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;  // as compiled: WS_CAPTION and DS_SETFONT added
  bool hasCaption = false, hasFont = false;
  std::string caption, face, className;
  uint16_t pointSize = 0;
  TextOrOrdinal menu;
  std::vector<DialogControlSource> controls;
};

struct CompileOptions {
  std::vector<std::string> includeDirs;  // for #include and resource files
};

struct CompileResult {
  std::vector<Resource> resources;
  std::vector<std::string> files;  // every file read: the script, headers, images
  std::vector<DialogSource> dialogs;
  struct Include {
    std::string line;  // as written
    std::string file;  // as found; empty for the system header
    bool quoted;       // "file", not <file>
  };
  std::vector<Include> headerIncludes;         // the headers the scripts include
  std::map<std::string, uint32_t> numbers;     // the macros that stand for numbers
};

// Both throw CompileError at the first error.
CompileResult CompileFile(const std::string& path, const CompileOptions& options);
// `path` names the script in messages and is where its relative names start.
CompileResult CompileText(const std::string& text, const std::string& path, const CompileOptions& options);

// The C++ source of the table: byte arrays, the table, its registration.
std::string EmitSource(const CompileResult& result, const std::string& scriptName);

}  // namespace rc
