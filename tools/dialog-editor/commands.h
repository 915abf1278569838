// The editor's command forms, for scripts and tests: --list and --export.
#pragma once

#include <string>
#include <vector>

namespace dlgedit {

// Runs `morvelo-dlgedit [-I folder]... --list FILE.rc` or
// `... --export FILE.rc DIALOG OUT.rc`; the exit code. Messages go to
// standard error as "file:line: error: ...".
int RunCommand(const std::vector<std::string>& arguments);

// Whether the arguments ask for a command form rather than the window.
bool IsCommand(const std::vector<std::string>& arguments);

}  // namespace dlgedit
