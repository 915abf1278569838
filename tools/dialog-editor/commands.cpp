/*
 * Does the editor's work without a window. IsCommand spots a command word among the arguments, and
 * RunCommand takes out the include folders, compiles the script, then prints the dialogs' names or
 * writes one dialog to a file of its own. The control library is loaded just for the export, which
 * needs its flag names.
 */
#include "commands.h"

#include <cstdio>

#include "control_library.h"
#include "script_document.h"

namespace dlgedit {
namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: morvelo-dlgedit [-I folder]... [FILE.rc]\n"
               "       morvelo-dlgedit [-I folder]... --list FILE.rc\n"
               "       morvelo-dlgedit [-I folder]... --export FILE.rc DIALOG OUT.rc\n");
  return 2;
}

}  // namespace

// --help counts as a command too; RunCommand knows no such form and so answers with the usage
// text.
bool IsCommand(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments)
    if (a == "--list" || a == "--export" || a == "--help") return true;
  return false;
}

int RunCommand(const std::vector<std::string>& arguments) {
  rc::CompileOptions options;
  std::vector<std::string> rest;
  for (size_t i = 0; i < arguments.size(); ++i) {
    // A final -I with no folder stays in rest, where it upsets the argument count and leads to
    // Usage.
    if (arguments[i] == "-I" && i + 1 < arguments.size()) options.includeDirs.push_back(arguments[++i]);
    else if (arguments[i].starts_with("-I") && arguments[i].size() > 2) options.includeDirs.push_back(arguments[i].substr(2));
    else rest.push_back(arguments[i]);
  }
  const bool list = rest.size() == 2 && rest[0] == "--list";
  const bool exporting = rest.size() == 4 && rest[0] == "--export";
  if (!list && !exporting) return Usage();

  ScriptDocument document;
  try {
    document = OpenScript(rest[1], options);
  } catch (const rc::CompileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  if (list) {
    for (const rc::DialogSource& d : document.dialogs)
      std::printf("%s\n", d.nameMacro.empty() ? d.name.Describe().c_str() : d.nameMacro.c_str());
    return 0;
  }

  const int dialog = FindDialog(document, rest[2]);
  if (dialog < 0) {
    std::fprintf(stderr, "%s:%d: error: no dialog %s in the script\n", rest[1].c_str(), 1, rest[2].c_str());
    return 1;
  }
  ControlLibrary library;
  std::string error;
  if (!library.Load(error)) {
    std::fprintf(stderr, "morvelo-dlgedit: %s\n", error.c_str());
    return 1;
  }
  // The function refers to library, which must outlive the export.
  const FlagsText flags = [&](const std::string& className, uint32_t style) { return library.Flags(className, style); };
  const std::string text = ExportText(document, dialog, rest[3], flags);
  if (const std::string failed = WriteWhole(rest[3], text); !failed.empty()) {
    std::fprintf(stderr, "morvelo-dlgedit: %s\n", failed.c_str());
    return 1;
  }
  return 0;
}

}  // namespace dlgedit
