// morvelo-cli convert: any file the host's sound-file library reads (WAVE
// of any PCM width, FLAC, Ogg, MP3 where the library has it), mixed to the
// asked channels, resampled and written as a PCM WAVE file with the
// canonical 44-byte header. The result goes to a temporary file beside OUT
// and replaces OUT only when complete, so a failure leaves OUT as it was.
#include <samplerate.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "trakdisc/riffhead.h"
#include "velkat10/progress.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "Usage: morvelo-cli convert IN OUT.wav [--bits 8|16] [--channels 1|2] [--rate HZ] [--quiet]\n"
    "\n"
    "Converts a sound file (WAVE, FLAC, Ogg, MP3, ... as the sound-file\n"
    "library on this system reads them) to a PCM WAVE file.\n"
    "\n"
    "Options:\n"
    "  --bits 8|16       sample width (default 8)\n"
    "  --channels 1|2    mono (channels mixed) or stereo (default 1)\n"
    "  --rate HZ         sample rate, 1000 to 192000 (default 22050)\n"
    "  -q, --quiet       no progress bar\n"
    "  -h, --help        show this help\n";

constexpr long kFramesPerRead = 16384;

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
struct ResamplerCloser {
  void operator()(SRC_STATE* state) const { src_delete(state); }
};
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Writes float frames as 8-bit unsigned or 16-bit signed little-endian.
class PcmSink {
 public:
  PcmSink(FILE* file, int bits) : file_(file), bits_(bits) {}
  bool Put(const float* samples, size_t count) {
    bytes_.clear();
    for (size_t i = 0; i < count; ++i) {
      const float x = std::isfinite(samples[i]) ? samples[i] : 0.0f;
      if (bits_ == 8) {
        bytes_.push_back(static_cast<uint8_t>(std::clamp(std::lround(x * 128.0f) + 128, 0L, 255L)));
      } else {
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(std::lround(x * 32768.0f), -32768L, 32767L)));
        bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
      }
    }
    written_ += bytes_.size();
    return std::fwrite(bytes_.data(), 1, bytes_.size(), file_) == bytes_.size();
  }
  uint64_t Written() const { return written_; }

 private:
  FILE* file_;
  int bits_;
  std::vector<uint8_t> bytes_;
  uint64_t written_ = 0;
};

// Mono takes the mean of all channels; stereo duplicates a mono input and
// takes the first two channels of a wider one.
void MixChannels(const std::vector<float>& in, long frames, int inChannels, int outChannels, std::vector<float>& out) {
  out.resize(static_cast<size_t>(frames) * static_cast<size_t>(outChannels));
  for (long f = 0; f < frames; ++f) {
    const float* frame = in.data() + f * inChannels;
    if (outChannels == 1) {
      float sum = 0;
      for (int c = 0; c < inChannels; ++c) sum += frame[c];
      out[static_cast<size_t>(f)] = sum / static_cast<float>(inChannels);
    } else {
      out[2 * static_cast<size_t>(f)] = frame[0];
      out[2 * static_cast<size_t>(f) + 1] = inChannels > 1 ? frame[1] : frame[0];
    }
  }
}

struct Settings {
  int bits = 8;
  int channels = 1;
  long rate = 22050;
};

int Convert(const std::string& inPath, const std::string& outPath, const Settings& settings) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SoundFileCloser> in(sf_open(inPath.c_str(), SFM_READ, &info));
  if (!in) {
    PrintError("can't read " + inPath + ": " + sf_strerror(nullptr));
    return kExitFailure;
  }
  if (info.channels < 1 || info.samplerate < 1) {
    PrintError(inPath + " declares no channels or no sample rate");
    return kExitFailure;
  }
  const double ratio = static_cast<double>(settings.rate) / info.samplerate;
  if (!src_is_valid_ratio(ratio)) {
    PrintError("can't resample from " + std::to_string(info.samplerate) + " Hz to " + std::to_string(settings.rate) +
               " Hz");
    return kExitFailure;
  }
  int error = 0;
  std::unique_ptr<SRC_STATE, ResamplerCloser> resampler(src_new(SRC_SINC_MEDIUM_QUALITY, settings.channels, &error));
  if (!resampler) {
    PrintError(std::string("can't start the resampler: ") + src_strerror(error));
    return kExitFailure;
  }

  const std::filesystem::path target(outPath);
  const std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".part-" + std::to_string(getpid()))).string();
  std::unique_ptr<FILE, FileCloser> out(std::fopen(temporary.c_str(), "wb"));
  if (!out) {
    PrintError("can't write " + outPath);
    return kExitFailure;
  }
  auto fail = [&](const std::string& message) {
    out.reset();
    std::remove(temporary.c_str());
    if (!message.empty()) PrintError(message);
    return kExitFailure;
  };

  RiffWaveHeader header{};
  bool ok = std::fwrite(&header, sizeof header, 1, out.get()) == 1;
  PcmSink sink(out.get(), settings.bits);
  std::vector<float> raw(static_cast<size_t>(kFramesPerRead) * static_cast<size_t>(info.channels));
  std::vector<float> mixed;
  std::vector<float> resampled(static_cast<size_t>(std::ceil(kFramesPerRead * ratio) + 64) *
                               static_cast<size_t>(settings.channels));

  INITSLIDER(0, "Converting", inPath.c_str());
  const LONG totalFrames = static_cast<LONG>(std::min<sf_count_t>(info.frames, 0x7FFFFFFF));
  LONG doneFrames = 0;
  bool stopped = false;
  bool endOfInput = false;
  while (ok && !endOfInput) {
    if (totalFrames > 0 && !NEXTSLIDE(doneFrames, totalFrames)) {
      stopped = true;
      break;
    }
    const sf_count_t got = sf_readf_float(in.get(), raw.data(), kFramesPerRead);
    endOfInput = got < kFramesPerRead;
    doneFrames += static_cast<LONG>(got);
    MixChannels(raw, static_cast<long>(got), info.channels, settings.channels, mixed);
    SRC_DATA data{};
    data.data_in = mixed.data();
    data.input_frames = static_cast<long>(got);
    data.src_ratio = ratio;
    data.end_of_input = endOfInput ? 1 : 0;
    // Drain the resampler: at the end it still holds the filter's tail.
    do {
      data.data_out = resampled.data();
      data.output_frames = static_cast<long>(resampled.size() / static_cast<size_t>(settings.channels));
      if (const int e = src_process(resampler.get(), &data); e != 0) {
        EXITSLIDER();
        return fail(std::string("resampling failed: ") + src_strerror(e));
      }
      ok = ok && sink.Put(resampled.data(), static_cast<size_t>(data.output_frames_gen) * settings.channels);
      data.data_in += data.input_frames_used * settings.channels;
      data.input_frames -= data.input_frames_used;
    } while (ok && (data.input_frames > 0 || (endOfInput && data.output_frames_gen > 0)));
  }
  EXITSLIDER();
  if (stopped) return fail("convert stopped; " + outPath + " was not written");
  if (sf_error(in.get()) != SF_ERR_NO_ERROR) return fail("can't read " + inPath + ": " + sf_strerror(in.get()));
  const uint64_t length = sizeof header + sink.Written();
  if (length > 0x7FFFFFFFu) return fail("the converted sound would be larger than a WAVE file can hold");

  INITRIFFHEAD(&header, static_cast<LONG>(length), static_cast<INT16>(settings.channels), settings.rate,
               static_cast<INT16>(settings.bits));
  ok = ok && std::fseek(out.get(), 0, SEEK_SET) == 0 && std::fwrite(&header, sizeof header, 1, out.get()) == 1;
  ok = std::fclose(out.release()) == 0 && ok;
  if (!ok) return fail("can't write " + outPath);
  std::error_code renameError;
  std::filesystem::rename(temporary, outPath, renameError);
  if (renameError) return fail("can't write " + outPath + ": " + renameError.message());
  return kExitSuccess;
}

}  // namespace

int RunConvert(int argc, char** argv) {
  const auto args = ParseArguments("convert", argc, argv, {"--bits", "--channels", "--rate"});
  if (!args) return kExitUsage;
  if (args->help) {
    std::fputs(kHelp, stdout);
    return kExitSuccess;
  }
  if (args->positionals.size() != 2) return UsageError("convert", "needs IN and OUT.wav");
  Settings settings;
  if (auto text = Option(*args, "--bits")) {
    const auto value = ParseNumber(*text, 8, 16);
    if (!value || (*value != 8 && *value != 16)) return UsageError("convert", "--bits takes 8 or 16");
    settings.bits = static_cast<int>(*value);
  }
  if (auto text = Option(*args, "--channels")) {
    const auto value = ParseNumber(*text, 1, 2);
    if (!value) return UsageError("convert", "--channels takes 1 or 2");
    settings.channels = static_cast<int>(*value);
  }
  if (auto text = Option(*args, "--rate")) {
    const auto value = ParseNumber(*text, 1000, 192000);
    if (!value) return UsageError("convert", "--rate takes 1000 to 192000 Hz");
    settings.rate = *value;
  }
  BindProgress(args->quiet);
  return Convert(HostPath(args->positionals[0]), HostPath(args->positionals[1]), settings);
}

}  // namespace cli
