// Stand-in until the CD copy command is built into the tool.
#include "cd_command.h"

#include <cstdio>

int RunCdCommand(int, char**) {
  std::fprintf(stderr, "morvelo-cli: the cd command is not available in this build\n");
  return 2;
}
