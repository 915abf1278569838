// morvelo-cli stretch: SelectQualityMode, then TimeExpandFile on the input
// as the program reads it.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cli_common.h"
#include "commands.h"
#include "engine_input.h"
#include "processing/timeexpand.h"

namespace cli {

namespace {

// Turns --ratio, --tempo or --duration into one whole percentage and hands it to TimeExpandFile
// together with the prepared input. A ratio or tempo is settled before any file is opened; a
// duration has to wait until the input is open and its length known. The quality mode is selected
// ahead of all this, because the frame length that limits the ratio depends on it. After the run
// the code separates a full stretch from one that was stopped or had too little input: the latter
// two still deliver their output but end with a failure status.
constexpr char kHelp[] =
    "Usage: morvelo-cli stretch IN OUT.wav [--ratio PERCENT | --tempo PERCENT | --duration SECONDS]\n"
    "                           [--mode 0..8] [--raw]\n"
    "\n"
    "Makes IN longer (or shorter) without changing its pitch and writes OUT.wav.\n"
    "The stretch works on 8-bit mono sound: any other WAVE, FLAC, Ogg or MP3\n"
    "file is first converted to 8-bit mono at its own rate, or at 22050 Hz\n"
    "when it is higher. IN or OUT may be '-' for standard input or output.\n"
    "Ctrl-C stops the run; OUT.wav then holds what was stretched so far.\n"
    "\n"
    "Options:\n"
    "  --ratio PERCENT   new length in percent of the old (default 200)\n"
    "  --tempo PERCENT   new tempo in percent of the old, 1 to 1000\n"
    "                    (tempo 50 is ratio 200)\n"
    "  --duration SECONDS  the length OUT.wav should have (the ratio is\n"
    "                    rounded to the nearest percent, 1 to 1000)\n"
    "  --mode 0..8       quality mode (default 0):\n"
    "                      0-2  frame of 1000 samples\n"
    "                      3-5  frame of 2000 samples (for sounds)\n"
    "                      6-8  frame of 500 samples (for timing)\n"
    "  --raw             no conversion: every byte of the data is taken as one\n"
    "                    8-bit mono sample\n";

// Compares the files themselves rather than the spelling of their paths, so links and relative
// paths to one file are recognised. When the question can't be answered, for instance because a
// file doesn't exist, the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

// Whether the engine takes the ratio in the selected mode: the hop between
// blocks must be at least one sample.
bool EngineTakes(long ratio) { return ratio > 0 && (TimeExpandFrameLength() * 100L / ratio) / 2 > 0; }

// The whole text must be a number: 12.5 passes, while 12.5s, an empty text, 0, negative values,
// nan and inf give no value. That keeps the ratio computed from it above zero before rounding.
std::optional<double> ParseSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

int RunStretch(int argc, char** argv) {
  const auto args =
      ParseArguments("stretch", argc, argv, {"--ratio", "--tempo", "--duration", "--mode"}, {"--raw"});
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kHelp)) return *answered;
  if (args->positionals.size() != 2) return UsageError("stretch", "needs IN and OUT.wav");

  const auto ratioText = Option(*args, "--ratio");
  const auto tempoText = Option(*args, "--tempo");
  const auto durationText = Option(*args, "--duration");
  if ((ratioText ? 1 : 0) + (tempoText ? 1 : 0) + (durationText ? 1 : 0) > 1)
    return UsageError("stretch", "give one of --ratio, --tempo and --duration");
  long mode = 0;
  if (auto text = Option(*args, "--mode")) {
    const auto value = ParseNumber(*text, 0, 8);
    if (!value) return UsageError("stretch", "--mode takes 0 to 8, not '" + *text + "'");
    mode = *value;
  }
  // Must come before any call of EngineTakes or TimeExpandFrameLength, since both answer for the
  // mode selected at that moment.
  SelectQualityMode(static_cast<UINT>(mode));

  long ratio = 200;
  if (auto text = ratioText) {
    if (!text->empty() && text->back() == '%') text->pop_back();
    // The limits are those of INT16, the type in which the ratio is passed to TimeExpandFile, so
    // the cast there can't change the value. The other two options stay inside it as well: tempo 1
    // gives 10000, and a duration may ask for 1000 at most.
    const auto value = ParseNumber(*text, -32768, 32767);
    if (!value) return UsageError("stretch", "--ratio takes a whole number of percent, not '" + *text + "'");
    ratio = *value;
  }
  if (auto text = tempoText) {
    if (!text->empty() && text->back() == '%') text->pop_back();
    const auto tempo = ParseNumber(*text, 1, 1000);
    if (!tempo) return UsageError("stretch", "--tempo takes a whole number of percent from 1 to 1000, not '" + *text + "'");
    // Tempo and ratio are reciprocal percentages: tempo 50 gives 200, and tempo 30 gives 333.33,
    // rounded to 333.
    ratio = std::lround(10000.0 / static_cast<double>(*tempo));
    if (!EngineTakes(ratio))
      return UsageError("stretch", "--tempo " + *text + " means a ratio of " + std::to_string(ratio) +
                                       " %, too large for mode " + std::to_string(mode));
  }
  std::optional<double> duration;
  if (durationText) {
    duration = ParseSeconds(*durationText);
    if (!duration) return UsageError("stretch", "--duration takes a number of seconds above 0, not '" + *durationText + "'");
  }

  OutputFile out;
  if (const int status = out.Open(args->positionals[1]); status != kExitSuccess) return status;
  // Bound before the input is opened, so that Ctrl-C and message boxes are handled from there on.
  // It also installs the presenter that records box captions, without which BoxWasShown below
  // would find nothing.
  BindProgress(*args);
  EngineInput in;
  if (const int status = in.Open(args->positionals[0], Flag(*args, "--raw"), EngineForm::EightBitMono);
      status != kExitSuccess)
    return status;
  // The plain comparison catches equal paths even where SameFile can't answer. Standard output is
  // exempt, as it names no file that could be the input.
  if (!out.ToStandardOutput() && (in.Path() == out.Path() || SameFile(in.Path(), out.Path())))
    return UsageError("stretch", "IN and OUT are the same file; the output would destroy the input");

  if (duration) {
    const double seconds = in.Seconds();
    if (seconds <= 0) {
      PrintError("can't stretch " + in.Name() + " to a duration: its length is unknown or 0");
      return kExitFailure;
    }
    // Stretching 3 s to 7 s gives 233.33, rounded to 233, so the result runs about 6.99 s. The
    // range is checked after rounding, which means a ratio that rounds to 0 is refused.
    ratio = std::lround(100.0 * *duration / seconds);
    if (ratio < 1 || ratio > 1000 || !EngineTakes(ratio))
      return UsageError("stretch", "--duration " + *durationText + " means a ratio of " + std::to_string(ratio) +
                                       " % of " + in.Name() + "; the stretch takes 1 to 1000 %");
  }
  PrintDetail("stretching " + in.Name() + " to " + std::to_string(ratio) + " % in mode " + std::to_string(mode));

  const bool produced = TimeExpandFile(0, out.Path().c_str(), in.Path().c_str(), static_cast<INT16>(ratio)) != 0;
  if (!produced) return StatusAfterRun(false);
  // An input of no more than two frames fills no block beyond the first:
  // the engine writes that one and stops, which is no stretch.
  const unsigned long block = 2UL * static_cast<unsigned long>(TimeExpandFrameLength());
  // At a frame length of 1000, inputs of up to 2000 bytes count as too short. When the number of
  // bytes isn't known, this test stays false and only the box can tell.
  const bool tooShort = in.DataBytes() && *in.DataBytes() <= block;
  if (BoxWasShown("User-break") || tooShort) {
    if (Interrupted())
      PrintError(StoppedBy() + "; " + WrittenSoFar(out));
    else
      PrintError("can't stretch " + in.Name() + ": it is too short for the stretch (more than " +
                 std::to_string(block) + " samples in mode " + std::to_string(mode) + "); " + WrittenSoFar(out));
    // The partial output is delivered all the same, as the message just printed refers to it. The
    // result isn't looked at because the run is reported as failed either way.
    out.Deliver();
    return StatusAfterRun(false);
  }
  return StatusAfterRun(out.Deliver() == kExitSuccess);
}

}  // namespace cli
