// "morvelo-cli cd toc": the disc's track table as the CD library reads it.
#include <cstdio>

#include "cd_common.h"
#include "platform/mscdex.h"
#include "trakdisc/trakdisc.h"

namespace cli {

namespace {

// There is no "Options:" heading or exit status here, so AnswerHelpOrVersion adds both below this
// text.
constexpr char kUsage[] =
    "Usage: morvelo-cli cd toc [--source DEVICE|IMAGE] [--simulate-jitter PAIRS [--seed N] [--read-errors "
    "SECTOR,...]]\n"
    "\n"
    "Show the track table of the disc in the CD drive, or of a disc image\n"
    "(.cue, .toc, .nrg), as the CD library reads it. Without --source: the\n"
    "[cdrom] source of PLATFORM.INI, by default the drive if there is one,\n"
    "else the demo disc.\n";

// The length of d sectors as minutes, seconds and frames.
std::string Duration(LONG sectors) { return REDBOOK2STR(SECTOR2REDBOOK(sectors - platform::mscdex::kPregapFrames)); }

}  // namespace

// Prints one line for each track between the first and last that GETCDHEAD reports. Help is
// answered before stray arguments are refused, and the source and the prompts are set up before
// the first call that asks about the drive or the disc.
int RunCdToc(int argc, char** argv) {
  const auto args = ParseArguments("cd toc", argc, argv, kCdSourceOptions);
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kUsage)) return *answered;
  if (!args->positionals.empty()) return UsageError("cd toc", "unexpected argument " + args->positionals.front());
  if (!SelectCdSource("cd toc", *args)) return kExitFailure;
  auto prompts = std::make_shared<CdPromptPresenter>(IDABORT);
  BindCdPrompts(prompts, true);

  WORD count = 0, first = 0;
  GETCDDRVLETTER(&count, &first);
  // Indexed by track number, not from the first track. Entries run from 0 to 100, so even track 99
  // has a following entry to read its end from.
  TrackEntry table[101] = {};
  DiscInfo info{};
  std::printf("Source: %s\n", platform::mscdex::SourceDescription().c_str());
  // The drive is a number counted from A: 3 prints as D.
  std::printf("Drive %c: (%u CD drive letter%s)\n", 'A' + first, count, count == 1 ? "" : "s");
  if (!GETCDHEAD(table, &info)) {
    PrintError("cannot read the disc's track table");
    return kExitFailure;
  }
  std::printf("Tracks %d to %d, lead-out at %s\n", info.firstTrack, info.lastTrack, REDBOOK2STR(info.leadOut));
  std::printf("Track      Start     Length   Sectors          Control\n");
  for (int t = info.firstTrack; t <= info.lastTrack; ++t) {
    const LONG start = REDBOOK2SECTOR(table[t].start);
    // A track ends where the next entry starts. For the last track that is the entry after it,
    // which is also printed as the End line.
    const LONG end = REDBOOK2SECTOR(table[t + 1].start);
    // Copied into a string of its own before Duration calls REDBOOK2STR again for the same output
    // line.
    const std::string startText = REDBOOK2STR(table[t].start);
    // The end is exclusive, so a track from 0 with the next at 15000 shows sectors 0-14999.
    std::printf("%5d %10s %10s   %7ld-%-7ld   %02X%s\n", t, startText.c_str(), Duration(end - start).c_str(),
                static_cast<long>(start), static_cast<long>(end - 1), table[t].control,
                (table[t].control & platform::mscdex::request::kDataTrack) ? " data" : "");
  }
  std::printf("  End %10s\n", REDBOOK2STR(table[info.lastTrack + 1].start));
  return kExitSuccess;
}

}  // namespace cli
