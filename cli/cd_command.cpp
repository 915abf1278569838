// "morvelo-cli cd": the CD library from a terminal, through the same
// driver stand-in the program uses.
#include "cd_command.h"

#include <cstdio>
#include <string>

#include "cd_common.h"

namespace {

constexpr char kUsage[] =
    "Usage: morvelo-cli cd SUBCOMMAND [ARGUMENTS]\n"
    "\n"
    "Subcommands:\n"
    "  toc   show the track table of a disc\n"
    "  rip   copy audio from a disc into a WAVE file\n"
    "\n"
    "Run 'morvelo-cli cd SUBCOMMAND --help' for its arguments.\n";

}  // namespace

// The caller has already taken off "cd", so argv[0] is the subcommand.
int RunCdCommand(int argc, char** argv) {
  if (argc < 1) {
    // Usage goes to standard error with status 2 when the word is missing, but to standard output
    // with status 0 when asked for.
    std::fputs(kUsage, stderr);
    return cli::kExitUsage;
  }
  const std::string word = argv[0];
  if (word == "-h" || word == "--help" || word == "help") {
    std::fputs(kUsage, stdout);
    return cli::kExitSuccess;
  }
  // The subcommand word is dropped too: "rip OUT.wav --track 3" reaches RunCdRip with argc 3.
  if (word == "toc") return cli::RunCdToc(argc - 1, argv + 1);
  if (word == "rip") return cli::RunCdRip(argc - 1, argv + 1);
  std::fprintf(stderr, "morvelo-cli cd: unknown subcommand '%s'\nTry 'morvelo-cli cd --help'.\n", word.c_str());
  return cli::kExitUsage;
}
