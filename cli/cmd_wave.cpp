// The commands that work on the sound in memory: filter, optimize, info.
// Each loads the file as the program does (LoadWaveFile), so the program's
// own messages tell why a file is refused.
#include <cstdio>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "processing/filter.h"
#include "processing/optimize.h"
#include "wave/current_wave.h"

namespace cli {

namespace {

constexpr char kFilterHelp[] =
    "Usage: morvelo-cli filter IN.wav OUT.wav --low HZ --high HZ [--quiet]\n"
    "\n"
    "Keeps the frequencies between HZ and HZ of an 8-bit 22050 Hz mono sound\n"
    "(a low-pass at --high, then a high-pass at --low) and writes OUT.wav.\n"
    "OUT.wav may be IN.wav.\n"
    "\n"
    "Options:\n"
    "  --low HZ     lower edge, for example 100\n"
    "  --high HZ    upper edge, for example 800\n"
    "  -q, --quiet  no progress bar\n"
    "  -h, --help   show this help\n";

constexpr char kOptimizeHelp[] =
    "Usage: morvelo-cli optimize IN.wav OUT.wav\n"
    "\n"
    "Scales a quiet 8-bit sound so that its loudest sample reaches full level\n"
    "and writes OUT.wav (OUT.wav may be IN.wav). A sound already loud enough\n"
    "is written unchanged.\n";

constexpr char kInfoHelp[] =
    "Usage: morvelo-cli info IN.wav\n"
    "\n"
    "Shows the format, the length and the duration of a WAVE file, or why the\n"
    "program would refuse it.\n";

// Loads, runs `change` on the current wave, saves. Exit status.
template <typename Change>
int LoadChangeSave(const std::string& in, const std::string& out, Change change) {
  if (!LoadWaveFile(in.c_str(), &CurrentWave)) return kExitFailure;
  const bool changed = change();
  const WORD saved = changed ? SaveWaveFile(out.c_str(), &CurrentWave) : 0;
  ReleaseWave(&CurrentWave);
  if (!saved) return kExitFailure;
  return Interrupted() ? kExitFailure : kExitSuccess;
}

}  // namespace

int RunFilter(int argc, char** argv) {
  const auto args = ParseArguments("filter", argc, argv, {"--low", "--high"});
  if (!args) return kExitUsage;
  if (args->help) {
    std::fputs(kFilterHelp, stdout);
    return kExitSuccess;
  }
  if (args->positionals.size() != 2) return UsageError("filter", "needs IN.wav and OUT.wav");
  const auto lowText = Option(*args, "--low");
  const auto highText = Option(*args, "--high");
  if (!lowText || !highText) return UsageError("filter", "needs --low HZ and --high HZ");
  const auto low = ParseNumber(*lowText, -32768, 32767);
  const auto high = ParseNumber(*highText, -32768, 32767);
  if (!low) return UsageError("filter", "--low takes a whole number of Hz, not '" + *lowText + "'");
  if (!high) return UsageError("filter", "--high takes a whole number of Hz, not '" + *highText + "'");

  BindProgress(args->quiet);
  return LoadChangeSave(HostPath(args->positionals[0]), HostPath(args->positionals[1]), [&] {
    return BandPassFilter(0, CurrentWave.samples, static_cast<LONG>(CurrentWave.sampleLength),
                          static_cast<INT16>(*low), static_cast<INT16>(*high), 22050) != 0;
  });
}

int RunOptimize(int argc, char** argv) {
  const auto args = ParseArguments("optimize", argc, argv, {});
  if (!args) return kExitUsage;
  if (args->help) {
    std::fputs(kOptimizeHelp, stdout);
    return kExitSuccess;
  }
  if (args->positionals.size() != 2) return UsageError("optimize", "needs IN.wav and OUT.wav");
  BindProgress(args->quiet);
  return LoadChangeSave(HostPath(args->positionals[0]), HostPath(args->positionals[1]), [] {
    OptimizeVolume();
    return true;
  });
}

int RunInfo(int argc, char** argv) {
  const auto args = ParseArguments("info", argc, argv, {});
  if (!args) return kExitUsage;
  if (args->help) {
    std::fputs(kInfoHelp, stdout);
    return kExitSuccess;
  }
  if (args->positionals.size() != 1) return UsageError("info", "needs one IN.wav");
  const std::string in = HostPath(args->positionals[0]);
  if (!LoadWaveFile(in.c_str(), &CurrentWave)) return kExitFailure;

  const PCMWAVEFORMAT& format = *CurrentWave.format;
  const unsigned channels = format.wf.nChannels;
  const unsigned long rate = format.wf.nSamplesPerSec;
  const unsigned long perSecond = format.wf.nAvgBytesPerSec;
  const unsigned long length = CurrentWave.sampleLength;
  const unsigned align = format.wf.nBlockAlign;
  std::printf("%s\n", args->positionals[0].c_str());
  std::printf("  format:    PCM, %u bits, %u channel%s, %lu Hz\n", format.wBitsPerSample, channels,
              channels == 1 ? "" : "s", rate);
  std::printf("  length:    %lu bytes", length);
  if (align > 0) std::printf(" (%lu sample frames)", length / align);
  std::printf("\n");
  if (perSecond > 0)
    std::printf("  duration:  %.3f s\n", static_cast<double>(length) / static_cast<double>(perSecond));
  else
    std::printf("  duration:  unknown (the format gives 0 bytes per second)\n");
  if (FormatNotPlayable) std::printf("  playback:  the wave output device can't play this format\n");
  ReleaseWave(&CurrentWave);
  return kExitSuccess;
}

}  // namespace cli
