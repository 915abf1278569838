// morvelo-cli convert: any sound file the layer's audio-conversion service
// reads, written as a PCM WAVE file with the canonical 44-byte header. The
// service writes beside OUT and replaces it only when complete.
#include <cstdio>
#include <string>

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

}  // namespace

int RunConvert(int argc, char** argv) {
  const auto args = ParseArguments("convert", argc, argv, {"--bits", "--channels", "--rate"}, {"--no-dither"});
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kHelp)) return *answered;
  if (args->positionals.size() != 2) return UsageError("convert", "needs IN and OUT.wav");
  platform::acm::PcmWaveTarget format;
  if (auto text = Option(*args, "--bits")) {
    const auto value = ParseNumber(*text, 8, 16);
    if (!value || (*value != 8 && *value != 16)) return UsageError("convert", "--bits takes 8 or 16");
    format.bits = static_cast<int>(*value);
  }
  if (auto text = Option(*args, "--channels")) {
    const auto value = ParseNumber(*text, 1, 2);
    if (!value) return UsageError("convert", "--channels takes 1 or 2");
    format.channels = static_cast<int>(*value);
  }
  if (auto text = Option(*args, "--rate")) {
    const auto value = ParseNumber(*text, 1000, 192000);
    if (!value) return UsageError("convert", "--rate takes 1000 to 192000 Hz");
    format.rate = *value;
  }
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
