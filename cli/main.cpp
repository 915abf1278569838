// morvelo-cli: the program's engines on host files, from a terminal.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "cd_command.h"
#include "platform/display.h"
#include "cli_common.h"
#include "commands.h"

namespace {

constexpr char kUsage[] =
    "Usage: morvelo-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Work on sound files from a terminal.\n"
    "\n"
    "Commands:\n"
    "  stretch   make a sound slower (or faster) without changing its pitch\n"
    "  filter    band-pass filter a sound\n"
    "  optimize  raise a quiet sound to full level\n"
    "  info      show the format and length of sound files\n"
    "  convert   convert a sound file to PCM WAVE\n"
    "  cd        copy audio from a CD\n"
    "  version   show the version\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help (after a command: that command's help)\n"
    "      --version  show the version\n"
    "  -q, --quiet    (after a command) no progress bar, no informational messages\n"
    "  -v, --verbose  (after a command) say what is done, step by step\n"
    "\n"
    "Run 'morvelo-cli COMMAND --help' for a command's arguments.\n"
    "Exit status: 0 success, 1 failure, 2 bad usage, 130 stopped by Ctrl-C.\n";

struct Command {
  const char* name;
  int (*run)(int, char**);
};

const Command kCommands[] = {
    {"stretch", cli::RunStretch}, {"filter", cli::RunFilter},   {"optimize", cli::RunOptimize},
    {"info", cli::RunInfo},       {"convert", cli::RunConvert}, {"cd", RunCdCommand},
};

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (| head) is a failed write, so that the
  // temporary files are still removed.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return cli::kExitUsage;
  }
  const std::string word = argv[1];
  if (word == "-h" || word == "--help" || word == "help") {
    std::fputs(kUsage, stdout);
    return cli::kExitSuccess;
  }
  if (word == "--version" || word == "version") {
    cli::PrintVersion();
    return cli::kExitSuccess;
  }
  // The engines' cursors and clock need a screen, never a window: a small
  // headless one keeps the host's window system unloaded.
  platform::UseHeadlessDisplay(64, 48);
  for (const Command& command : kCommands)
    if (word == command.name) return command.run(argc - 2, argv + 2);
  std::fprintf(stderr, "morvelo-cli: unknown command '%s'\nTry 'morvelo-cli --help'.\n", word.c_str());
  return cli::kExitUsage;
}
