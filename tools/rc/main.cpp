// morvelo-rc [-I folder]... [-d depfile] -o output.cpp script.rc
// Compiles a resource script into a C++ source. The output (and the
// dependency file) is written only when the whole script compiled.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler.h"
#include "../tool_help.h"

namespace {

// The command line of the resource compiler. main reads the options, has the script compiled in
// memory, writes the C++ source and then, if asked, the dependency file. It exits with 0 on
// success, 1 when compiling or writing fails and 2 for a wrong command line.
constexpr char kUsage[] =
    "usage: morvelo-rc [-I folder]... [-d depfile] -o output.cpp script.rc\n"
    "\n"
    "Compiles a resource script into the C++ source of its resource table;\n"
    "-d writes the files it read as a make dependency file.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

std::string DepfileEscaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// Writes beside the target and renames, so a failed write leaves an earlier output as it was.
bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out write errors, and a file that could not be opened fails at this
    // point too.
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (morvelo_tools::AnswerHelp(argc, argv, kUsage)) return 0;
  rc::CompileOptions options;
  std::string output, depfile, script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option missing its value falls through to Usage, as does a second script name. A repeated
    // -o or -d replaces the earlier one.
    if (arg == "-I" && i + 1 < argc) options.includeDirs.push_back(argv[++i]);
    else if (arg.starts_with("-I") && arg.size() > 2) options.includeDirs.push_back(arg.substr(2));
    else if (arg == "-o" && i + 1 < argc) output = argv[++i];
    else if (arg == "-d" && i + 1 < argc) depfile = argv[++i];
    else if (!arg.starts_with("-") && script.empty()) script = arg;
    else return Usage();
  }
  if (output.empty() || script.empty()) return Usage();

  try {
    const rc::CompileResult result = rc::CompileFile(script, options);
    if (!WriteWhole(output, rc::EmitSource(result, std::filesystem::path(script).filename().string()))) {
      std::fprintf(stderr, "morvelo-rc: cannot write %s\n", output.c_str());
      return 1;
    }
    if (!depfile.empty()) {
      // One make rule: the output depends on all files the compiler recorded.
      std::string text = DepfileEscaped(output) + ":";
      for (const std::string& file : result.files) text += " " + DepfileEscaped(file);
      if (!WriteWhole(depfile, text + "\n")) {
        std::fprintf(stderr, "morvelo-rc: cannot write %s\n", depfile.c_str());
        return 1;
      }
    }
  } catch (const rc::CompileError& error) {
    // CompileFile throws before the first WriteWhole, so a script with errors leaves both outputs
    // untouched.
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
