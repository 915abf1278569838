// morvelo-defgen exports FILE.def -o out.cpp
// morvelo-defgen imports FILE.def -o out.cpp [--only NAME,NAME...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "deffile.h"
#include "../tool_help.h"

namespace {

constexpr char kUsage[] =
    "usage: morvelo-defgen exports|imports FILE.def -o OUTPUT.cpp [--only NAME,...]\n"
    "\n"
    "Writes a library's export table (exports) or a program's import stubs\n"
    "(imports, only the NAMEs given with --only) from its .def file.\n";

// The message goes to standard error and the exit code is 2, which sets a wrong command line apart
// from the 1 of a failed read or write.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (morvelo_tools::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  std::string def, output;
  std::vector<std::string> only;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (arg == "--only" && i + 1 < argc) {
      std::stringstream names(argv[++i]);
      // Empty pieces are dropped, so "A,,B" gives A and B; a repeated --only adds to the list.
      for (std::string name; std::getline(names, name, ',');)
        if (!name.empty()) only.push_back(name);
    } else if (!arg.starts_with("-") && def.empty()) {
      // Just one bare argument is taken. A second one finds def filled and ends in Usage, as does
      // a final -o with no value after it.
      def = arg;
    } else {
      return Usage();
    }
  }
  if ((mode != "exports" && mode != "imports") || def.empty() || output.empty()) return Usage();
  try {
    const defgen::DefFile file = defgen::ReadDef(def);
    const std::string name = std::filesystem::path(def).filename().string();
    const std::string text = mode == "exports" ? defgen::EmitExports(file, name) : defgen::EmitImports(file, name, only);
    // The text is complete before the temporary file is opened, so a .def that cannot be read
    // leaves the earlier output as it was. The inner block closes the stream before the rename
    // puts the new file in place.
    const std::string temporary = output + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out.flush()) {
        std::fprintf(stderr, "morvelo-defgen: cannot write %s\n", output.c_str());
        return 1;
      }
    }
    std::filesystem::rename(temporary, output);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
