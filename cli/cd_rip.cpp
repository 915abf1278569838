// "morvelo-cli cd rip": a dejittered digital copy into a WAVE file through
// the CD library's extraction, as the CD copy dialog makes it.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cd_common.h"
#include "trakdisc/extract.h"
#include "trakdisc/trakdisc.h"

namespace cli {

namespace {

constexpr char kUsage[] =
    "Usage: morvelo-cli cd rip OUT.wav (--track N | --start SECTOR --end SECTOR) [options]\n"
    "\n"
    "Copy audio from the CD digitally into a WAVE file. Reads overlap and are\n"
    "lined up against each other, so a drive that starts its reads a little\n"
    "early or late still gives a gap-free copy.\n"
    "\n"
    "Options:\n"
    "  --source DEVICE|IMAGE   the drive or disc image (.cue, .toc, .nrg) to read;\n"
    "                          default: the [cdrom] source of PLATFORM.INI, which is\n"
    "                          the drive if there is one, else the demo disc\n"
    "  --track N               copy track N\n"
    "  --start S --end E       copy sectors S up to E (HSG sector numbers; E is not copied)\n"
    "  --bits 8|16             sample width (default 16)\n"
    "  --rate 11025|22050|44100  sample rate (default 44100)\n"
    "  --channels mono|phase|left|right|stereo   (default stereo)\n"
    "  --simulate-jitter PAIRS read through a simulated drive whose reads start up to\n"
    "                          PAIRS sample pairs early or late\n"
    "  --seed N                seed of the simulated drive (default 1)\n"
    "  --read-errors S,...     sectors the simulated drive cannot read (S:K: fails K times)\n"
    "  --frames-per-read N     frames per read block, 2 to 25 (default 25)\n"
    "  --on-error abort|ignore what to do when a read still fails after 3 retries\n"
    "                          (default abort)\n"
    "  -q, --quiet             no progress bar\n"
    "\n"
    "The copy runs on past the end sector to the end of its last block. Ctrl-C\n"
    "stops it; the file then holds the audio read so far.\n";

struct ChannelName {
  const char* name;
  INT16 mode;
};
constexpr ChannelName kChannels[] = {
    {"mono", Mono}, {"phase", MonoPhase}, {"left", Left}, {"right", Right}, {"stereo", Stereo},
};

bool TrackRange(long track, LONG& start, LONG& end) {
  WORD count = 0, first = 0;
  GETCDDRVLETTER(&count, &first);
  TrackEntry table[101] = {};
  DiscInfo info{};
  if (!GETCDHEAD(table, &info)) {
    PrintError("cannot read the disc's track table");
    return false;
  }
  if (track < info.firstTrack || track > info.lastTrack) {
    PrintError("the disc has tracks " + std::to_string(info.firstTrack) + " to " + std::to_string(info.lastTrack) +
               ", not " + std::to_string(track));
    return false;
  }
  start = REDBOOK2SECTOR(table[track].start);
  end = REDBOOK2SECTOR(table[track + 1].start);
  return true;
}

}  // namespace

int RunCdRip(int argc, char** argv) {
  std::vector<std::string> valued = kCdSourceOptions;
  valued.insert(valued.end(), {"--track", "--start", "--end", "--bits", "--rate", "--channels", "--frames-per-read",
                               "--on-error"});
  const auto args = ParseArguments("cd rip", argc, argv, valued);
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kUsage)) return *answered;
  if (args->positionals.size() != 1) return UsageError("cd rip", "give one output file");

  CdDumpParams params{};
  params.rate = 44100;
  params.bits = 16;
  params.channelMode = Stereo;
  if (auto bits = Option(*args, "--bits")) {
    const auto value = ParseNumber(*bits, 8, 16);
    if (!value || (*value != 8 && *value != 16)) return UsageError("cd rip", "--bits is 8 or 16");
    params.bits = static_cast<INT16>(*value);
  }
  if (auto rate = Option(*args, "--rate")) {
    const auto value = ParseNumber(*rate, 11025, 44100);
    if (!value || (*value != 11025 && *value != 22050 && *value != 44100))
      return UsageError("cd rip", "--rate is 11025, 22050 or 44100");
    params.rate = static_cast<DWORD>(*value);
  }
  if (auto channels = Option(*args, "--channels")) {
    bool known = false;
    for (const ChannelName& c : kChannels)
      if (*channels == c.name) {
        params.channelMode = c.mode;
        known = true;
      }
    if (!known) return UsageError("cd rip", "--channels is mono, phase, left, right or stereo");
  }
  int onError = IDABORT;
  if (auto choice = Option(*args, "--on-error")) {
    if (*choice == "ignore") onError = IDIGNORE;
    else if (*choice != "abort") return UsageError("cd rip", "--on-error is abort or ignore");
  }
  if (auto frames = Option(*args, "--frames-per-read")) {
    const auto value = ParseNumber(*frames, 2, 25);
    if (!value) return UsageError("cd rip", "--frames-per-read is 2 to 25");
    trakdisc::SetFramesPerRead(static_cast<WORD>(*value));
  }
  const auto track = Option(*args, "--track");
  const auto start = Option(*args, "--start");
  const auto end = Option(*args, "--end");
  if (track ? (start || end) : !(start && end))
    return UsageError("cd rip", "give either --track N or both --start and --end");
  std::optional<long> trackNumber, startSector, endSector;
  if (track && !(trackNumber = ParseNumber(*track, 1, 99))) return UsageError("cd rip", "--track is 1 to 99");
  if (start && !(startSector = ParseNumber(*start, -150, 99 * 4500)))
    return UsageError("cd rip", "--start is a sector number");
  if (end && !(endSector = ParseNumber(*end, -150, 99 * 4500))) return UsageError("cd rip", "--end is a sector number");

  const std::string out = HostPath(args->positionals.front());
  if (out.size() >= sizeof params.path) return UsageError("cd rip", "the output path is too long");
  std::memcpy(params.path, out.c_str(), out.size() + 1);

  if (!SelectCdSource("cd rip", *args)) return kExitFailure;
  auto prompts = std::make_shared<CdPromptPresenter>(onError);
  BindCdPrompts(prompts, args->quiet);
  if (trackNumber) {
    if (!TrackRange(static_cast<LONG>(*trackNumber), params.startSector, params.endSector)) return kExitFailure;
  } else {
    params.startSector = static_cast<LONG>(*startSector);
    params.endSector = static_cast<LONG>(*endSector);
  }

  DUMPCDAUDIOSECTORS(0, &params);

  std::error_code error;
  const auto size = std::filesystem::file_size(out, error);
  if (error || prompts->Failed()) {
    PrintError("the copy failed");
    return kExitFailure;
  }
  const int bytesPerSecond = static_cast<int>(params.rate) * (params.bits / 8) * (params.channelMode == Stereo ? 2 : 1);
  const double seconds = static_cast<double>(size - 44) / bytesPerSecond;
  char length[32];
  std::snprintf(length, sizeof length, "%.2f s", seconds);
  if (prompts->Aborted() || Interrupted()) {
    PrintError(std::string(Interrupted() ? "stopped" : "aborted") + "; " + out + " holds the " + length +
               " read so far");
    return kExitFailure;
  }
  if (prompts->Ignored() > 0)
    PrintError("warning: " + std::to_string(prompts->Ignored()) +
               " failed read(s) or alignment(s) were ignored; the copy may hold wrong audio there");
  if (!args->quiet)
    std::fprintf(stderr, "%s: %s, %lu bytes of audio\n", out.c_str(), length, static_cast<unsigned long>(size - 44));
  return kExitSuccess;
}

}  // namespace cli
