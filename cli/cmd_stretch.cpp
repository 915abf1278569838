// morvelo-cli stretch: SelectQualityMode, then TimeExpandFile.
#include <cstdio>
#include <filesystem>

#include "cli_common.h"
#include "commands.h"
#include "processing/timeexpand.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "Usage: morvelo-cli stretch IN.wav OUT.wav [--ratio PERCENT] [--mode 0..8] [--quiet]\n"
    "\n"
    "Makes IN.wav longer without changing its pitch and writes OUT.wav.\n"
    "Every byte of the data is taken as one 8-bit mono sample.\n"
    "\n"
    "Options:\n"
    "  --ratio PERCENT  new length in percent of the old (default 200)\n"
    "  --mode 0..8      quality mode (default 0):\n"
    "                     0-2  frame of 1000 samples\n"
    "                     3-5  frame of 2000 samples (for sounds)\n"
    "                     6-8  frame of 500 samples (for timing)\n"
    "  -q, --quiet      no progress bar\n"
    "  -h, --help       show this help\n"
    "\n"
    "Ctrl-C stops the run; OUT.wav then holds what was stretched so far.\n";

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

int RunStretch(int argc, char** argv) {
  const auto args = ParseArguments("stretch", argc, argv, {"--ratio", "--mode"});
  if (!args) return kExitUsage;
  if (args->help) {
    std::fputs(kHelp, stdout);
    return kExitSuccess;
  }
  if (args->positionals.size() != 2) return UsageError("stretch", "needs IN.wav and OUT.wav");

  long ratio = 200;
  if (auto text = Option(*args, "--ratio")) {
    if (!text->empty() && text->back() == '%') text->pop_back();
    const auto value = ParseNumber(*text, -32768, 32767);
    if (!value) return UsageError("stretch", "--ratio takes a whole number of percent, not '" + *text + "'");
    ratio = *value;
  }
  long mode = 0;
  if (auto text = Option(*args, "--mode")) {
    const auto value = ParseNumber(*text, 0, 8);
    if (!value) return UsageError("stretch", "--mode takes 0 to 8, not '" + *text + "'");
    mode = *value;
  }

  const std::string in = HostPath(args->positionals[0]);
  const std::string out = HostPath(args->positionals[1]);
  if (in == out || SameFile(in, out))
    return UsageError("stretch", "IN and OUT are the same file; the output would destroy the input");

  BindProgress(args->quiet);
  SelectQualityMode(static_cast<UINT>(mode));
  const int produced = TimeExpandFile(0, out.c_str(), in.c_str(), static_cast<INT16>(ratio));
  if (!produced) return kExitFailure;
  return Interrupted() ? kExitFailure : kExitSuccess;
}

}  // namespace cli
