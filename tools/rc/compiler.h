// The resource compiler: a script in, the compiled resources out, and the
// C++ source that holds them as a module's table.
#pragma once

#include <cstdint>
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

struct CompileOptions {
  std::vector<std::string> includeDirs;  // for #include and resource files
};

struct CompileResult {
  std::vector<Resource> resources;
  std::vector<std::string> files;  // every file read: the script, headers, images
};

// Both throw CompileError at the first error.
CompileResult CompileFile(const std::string& path, const CompileOptions& options);
// `path` names the script in messages and is where its relative names start.
CompileResult CompileText(const std::string& text, const std::string& path, const CompileOptions& options);

// The C++ source of the table: byte arrays, the table, its registration.
std::string EmitSource(const CompileResult& result, const std::string& scriptName);

}  // namespace rc
