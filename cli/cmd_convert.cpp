// morvelo-cli convert: any sound file the layer's audio-conversion service
// reads, written as a PCM WAVE file with the canonical 44-byte header. The
// service writes beside OUT and replaces it only when complete.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "conversion.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "Usage: morvelo-cli convert IN OUT.wav [--bits 8|16] [--channels 1|2] [--rate HZ] [--no-dither]\n"
    "\n"
    "Converts a sound file (WAVE, FLAC, Ogg, MP3, AIFF, ... as the sound-file\n"
    "library on this system reads them) to a PCM WAVE file. IN or OUT may be\n"
    "'-' for standard input or output.\n"
    "\n"
    "Options:\n"
    "  --bits 8|16       sample width (default 8)\n"
    "  --channels 1|2    mono (channels mixed) or stereo (default 1)\n"
    "  --rate HZ         sample rate, 1000 to 192000 (default 22050)\n"
    "  --no-dither       8-bit output without the triangular dither\n";

// The options of convert, each into the target format.
std::vector<OptionRule> FormatRules(platform::acm::PcmWaveTarget& format) {
  return {
      {"--bits", NumberInto(format.bits, 8, 16, {8, 16}), "--bits takes 8 or 16"},
      {"--channels", NumberInto(format.channels, 1, 2), "--channels takes 1 or 2"},
      {"--rate", NumberInto(format.rate, 1000, 192000), "--rate takes 1000 to 192000 Hz"},
  };
}

}  // namespace

int RunConvert(int argc, char** argv) {
  platform::acm::PcmWaveTarget format;
  const auto rules = FormatRules(format);
  const auto args = ParseArguments("convert", argc, argv, OptionNames(rules), {"--no-dither"});
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kHelp)) return *answered;
  if (args->positionals.size() != 2) return UsageError("convert", "needs IN and OUT.wav");
  if (auto refused = TakeOptions("convert", *args, rules)) return *refused;
  format.dither = !Flag(*args, "--no-dither");
  BindProgress(*args);

  InputFile in;
  if (const int status = in.Open(args->positionals[0]); status != kExitSuccess) return status;
  OutputFile out;
  if (const int status = out.Open(args->positionals[1]); status != kExitSuccess) return status;
  if (const int status = ConvertSound({in.Path(), in.Name()}, {out.Path(), out.Name()}, format, "Converting"); status != kExitSuccess)
    return status;
  return out.Deliver();
}

}  // namespace cli
