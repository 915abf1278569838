// morvelo-dlgedit: the dialog editor. With --list or --export it works on
// a script and ends; otherwise it opens its window.
#include <string>
#include <vector>

#include "commands.h"
#include "editor.h"
#include "platform/module.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (dlgedit::IsCommand(arguments)) return dlgedit::RunCommand(arguments);
  return platform::RunProgram(WinMain, argc, argv);
}
