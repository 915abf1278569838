// The commands that work on the sound in memory: filter and optimize. Each
// loads its input as the program does (LoadWaveFile), after the CLI's own
// reading of it (see engine_input.h).
#include <cstdio>
#include <optional>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "engine_input.h"
#include "processing/filter.h"
#include "processing/optimize.h"
#include "streamed_wave.h"
#include "wave/current_wave.h"

namespace cli {

namespace {

constexpr char kFilterHelp[] =
    "Usage: morvelo-cli filter IN OUT.wav --low HZ --high HZ [--raw]\n"
    "\n"
    "Keeps the frequencies between --low and --high of a sound (a low-pass at\n"
    "--high, then a high-pass at --low) and writes OUT.wav, which may be IN.\n"
    "The filter works on 8-bit mono sound and is designed for 22050 Hz: any\n"
    "other WAVE, FLAC, Ogg or MP3 file is first converted to 8-bit mono at its\n"
    "own rate, or at 22050 Hz when it is higher. IN or OUT may be '-'.\n"
    "\n"
    "Options:\n"
    "  --low HZ          lower edge, for example 100\n"
    "  --high HZ         upper edge, for example 800\n"
    "  --raw             no conversion: the data is filtered byte by byte\n";

constexpr char kOptimizeHelp[] =
    "Usage: morvelo-cli optimize IN OUT.wav [--raw]\n"
    "\n"
    "Scales a quiet sound so that its loudest sample reaches full level and\n"
    "writes OUT.wav (OUT.wav may be IN). A sound already loud enough is\n"
    "written unchanged. 8-bit and 16-bit PCM WAVE files keep their format;\n"
    "any other sound file is first converted to 8-bit mono. IN or OUT may\n"
    "be '-'.\n"
    "\n"
    "Options:\n"
    "  --raw             no conversion: the file as the reader takes it\n";

// The filter's coefficients are those of this rate, whatever the sound's.
constexpr WORD kFilterRate = 22050;

// Loads the engine's input into the current wave (the load that judged
// the file, when it was kept); the reader's refusal names the file. When
// the kept load left the samples unread, `load` reads them from here on.
bool LoadCurrent(EngineInput& in, std::optional<StreamingLoad>& load) {
  if (in.TakeWave(CurrentWave)) {
    if (in.SamplesUnread()) load.emplace(in.Path(), in.DataOffset(), CurrentWave.samples, CurrentWave.sampleLength);
    return true;
  }
  std::string refusal;
  if (ReadWave(in.Path(), CurrentWave, refusal)) return true;
  PrintError("can't read " + in.Name() + ": " + refusal);
  return false;
}

// Loads, runs `change` on the current wave, saves. With `streamed` the load
// and the save run alongside the change, which waits for the bytes it
// takes (StreamingLoad) and tells of those it has finished (StreamingSave);
// else each step follows the one before. Exit status.
template <typename Change>
int LoadChangeSave(const Arguments& args, EngineForm form, const char* what, bool streamed, Change change) {
  OutputFile out;
  if (const int status = out.Open(args.positionals[1]); status != kExitSuccess) return status;
  BindProgress(args);
  EngineInput in;
  if (streamed) {
    in.KeepWaveUnread();
  } else {
    in.KeepWave();
  }
  if (const int status = in.Open(args.positionals[0], Flag(args, "--raw"), form); status != kExitSuccess)
    return status;
  std::optional<StreamingLoad> load;
  if (!LoadCurrent(in, load)) return kExitFailure;
  std::optional<StreamingSave> save;
  if (streamed) save.emplace(out.Path(), CurrentWave);
  const bool changed = change(in, load ? &*load : nullptr, save ? &*save : nullptr);
  if (load && !load->Complete()) {
    // As the reader says it when it reads the samples before the change.
    if (save) save->Abandon();
    ReleaseWave(&CurrentWave);
    PrintError("can't read " + in.Name() + ": " + kDataChunkUnread);
    return kExitFailure;
  }
  WORD saved = 0;
  if (!changed) {
    if (save) save->Abandon();
  } else {
    saved = save ? save->Finish() : SaveWaveFile(out.Path().c_str(), &CurrentWave);
  }
  ReleaseWave(&CurrentWave);
  if (!saved) {
    if (Interrupted()) PrintError(StoppedBy() + " before " + out.Name() + " was complete");
    return StatusAfterRun(false);
  }
  const int delivered = out.Deliver();
  if (Interrupted()) {
    PrintError(StoppedBy() + "; " + out.Name() + " was written " + what + " only in part");
    return InterruptedStatus();
  }
  return delivered;
}

}  // namespace

int RunFilter(int argc, char** argv) {
  const auto args = ParseArguments("filter", argc, argv, {"--low", "--high"}, {"--raw"});
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kFilterHelp)) return *answered;
  if (args->positionals.size() != 2) return UsageError("filter", "needs IN and OUT.wav");
  const auto lowText = Option(*args, "--low");
  const auto highText = Option(*args, "--high");
  if (!lowText || !highText) return UsageError("filter", "needs --low HZ and --high HZ");
  const auto low = ParseNumber(*lowText, -32768, 32767);
  const auto high = ParseNumber(*highText, -32768, 32767);
  if (!low) return UsageError("filter", "--low takes a whole number of Hz, not '" + *lowText + "'");
  if (!high) return UsageError("filter", "--high takes a whole number of Hz, not '" + *highText + "'");

  return LoadChangeSave(*args, EngineForm::EightBitMono, "filtered", true, [&](const EngineInput& in,
                                                                                StreamingLoad* load,
                                                                                StreamingSave* save) {
    if (in.Rate() > 0 && in.Rate() != kFilterRate) {
      // Edges scale with the rate: at half the rate they sit an octave lower.
      const auto scaled = [&](long hz) { return std::to_string(hz * in.Rate() / kFilterRate); };
      PrintNote("the filter is designed for 22050 Hz; on this " + std::to_string(in.Rate()) +
                " Hz sound its edges act at " + scaled(*low) + " and " + scaled(*high) + " Hz");
    }
    // The sound comes in through `load`, when it was not read yet, and goes
    // out through `save`.
    struct Streams {
      StreamingLoad* load;
      StreamingSave* save;
    } streams{load, save};
    const FilterWatch watch{
        [](void* context, LONG bytes) {
          if (auto* samples = static_cast<Streams*>(context)->load) samples->Await(static_cast<DWORD>(bytes));
        },
        [](void* context, LONG bytes) {
          if (auto* out = static_cast<Streams*>(context)->save) out->Finished(static_cast<DWORD>(bytes));
        },
        &streams};
    return BandPassFilter(0, CurrentWave.samples, static_cast<LONG>(CurrentWave.sampleLength),
                          static_cast<INT16>(*low), static_cast<INT16>(*high), kFilterRate, &watch) != 0;
  });
}

int RunOptimize(int argc, char** argv) {
  const auto args = ParseArguments("optimize", argc, argv, {}, {"--raw"});
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kOptimizeHelp)) return *answered;
  if (args->positionals.size() != 2) return UsageError("optimize", "needs IN and OUT.wav");
  return LoadChangeSave(*args, EngineForm::EightOrSixteen, "optimized", false,
                        [](const EngineInput&, StreamingLoad*, StreamingSave*) {
                          OptimizeVolume();
                          return true;
                        });
}

}  // namespace cli
