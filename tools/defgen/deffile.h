// Module definition files as the 16-bit linkers read them: LIBRARY or NAME,
// DESCRIPTION, and EXPORTS lines "name[=internal] [@ordinal [NONAME]]
// [RESIDENTNAME] [NODATA] [PRIVATE] [words]". The other statements (EXETYPE,
// CODE, DATA, HEAPSIZE, STACKSIZE, SEGMENTS, STUB, IMPORTS ...) describe
// segments and loaders the host does not have and are read past.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace defgen {

class DefError : public std::runtime_error {
 public:
  DefError(const std::string& file, int line, const std::string& text)
      : std::runtime_error(file + ":" + std::to_string(line) + ": error: " + text) {}
};

struct Export {
  std::string name;      // as callers name it
  std::string internal;  // the symbol that implements it
  uint16_t ordinal = 0;
  bool explicitOrdinal = false;
  bool noName = false;
  bool residentName = false;
  int line = 0;
};

struct DefFile {
  std::string module;  // upper case
  bool library = false;
  std::string description;
  std::vector<Export> exports;  // in file order; every one has an ordinal
};

// Exports without an ordinal get the lowest free ones, in file order.
DefFile ParseDef(const std::string& text, const std::string& path);
DefFile ReadDef(const std::string& path);

// The generated sources.
std::string EmitExports(const DefFile& def, const std::string& defName);
// Stubs for the exports named in `only` (all but WEP when empty).
std::string EmitImports(const DefFile& def, const std::string& defName, const std::vector<std::string>& only);

}  // namespace defgen
