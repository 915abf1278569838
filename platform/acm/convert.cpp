// The conversion: source frames in blocks, mixed to the target's channels,
// resampled by libsoxr at its high quality (sox's default) when the rates
// differ, quantized by the sink.
#include <soxr.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "codec.h"
#include "sound_source.h"
#include "wave_sink.h"

namespace platform::acm {

namespace {

// Samples per block, whatever the channels: a file claiming thousands of
// channels reads in smaller blocks rather than asking for gigabytes.
constexpr long kBlockSamples = 1 << 17;
// Frames of resampled output per call of the resampler, whatever the
// ratio: a sound claiming a rate of a few hertz comes out in many calls.
constexpr size_t kResampledFrames = 65536;

struct ResamplerCloser {
  void operator()(soxr* resampler) const { soxr_delete(resampler); }
};
using Resampler = std::unique_ptr<soxr, ResamplerCloser>;

// Mono takes the mean of every channel; stereo doubles a mono source and
// takes the first two channels of a wider one.
void Mix(const float* in, long frames, int inChannels, int outChannels, std::vector<float>& out) {
  out.resize(static_cast<size_t>(frames) * static_cast<size_t>(outChannels));
  float* to = out.data();
  if (outChannels == 1) {
    const float scale = 1.0f / static_cast<float>(inChannels);
    for (long f = 0; f < frames; ++f, in += inChannels) {
      float sum = 0;
      for (int c = 0; c < inChannels; ++c) sum += in[c];
      to[f] = inChannels == 1 ? sum : sum * scale;
    }
  } else {
    for (long f = 0; f < frames; ++f, in += inChannels) {
      to[2 * f] = in[0];
      to[2 * f + 1] = inChannels > 1 ? in[1] : in[0];
    }
  }
}

ConvertResult Failed(std::string error) {
  ConvertResult result;
  result.status = ConvertStatus::Failed;
  result.error = std::move(error);
  return result;
}

}  // namespace

std::optional<SoundFileFormat> CodecQuery(const std::string& path, std::string* error) {
  std::string reason;
  const auto source = SoundSource::Open(path, reason);
  if (!source) {
    if (error) *error = reason;
    return std::nullopt;
  }
  return source->Format();
}

ConvertResult CodecConvert(const std::string& sourcePath, const std::string& targetPath, const PcmWaveTarget& target,
                           const ConvertProgress& progress) {
  if ((target.bits != 8 && target.bits != 16) || (target.channels != 1 && target.channels != 2) ||
      target.rate < 1000 || target.rate > 768000)
    return Failed("can't write " + targetPath + ": the service writes 8 or 16 bits, 1 or 2 channels, 1000 to 768000 Hz");
  std::string error;
  const auto source = SoundSource::Open(sourcePath, error);
  if (!source) return Failed(error);
  const SoundFileFormat& format = source->Format();

  Resampler resampler;
  if (format.rate != target.rate) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t failure = nullptr;
    resampler.reset(soxr_create(static_cast<double>(format.rate), static_cast<double>(target.rate),
                                static_cast<unsigned>(target.channels), &failure, &io, &quality, nullptr));
    if (!resampler)
      return Failed("can't resample " + sourcePath + " from " + std::to_string(format.rate) + " Hz to " +
                    std::to_string(target.rate) + " Hz: " + (failure ? failure : "no resampler"));
  }
  // The source's own 8-bit samples, unmixed and unresampled, pass exactly.
  const bool untouched = source->EightBit() && !resampler && (format.channels == target.channels || format.channels == 1);
  WaveSink sink(target.bits, target.channels, target.rate, target.dither && !untouched);
  if (!sink.Open(targetPath, error)) return Failed("can't write " + targetPath + ": " + error);

  const long blockFrames = std::max(1L, kBlockSamples / format.channels);
  std::vector<float> raw(static_cast<size_t>(blockFrames) * static_cast<size_t>(format.channels));
  std::vector<float> mixed;
  std::vector<float> resampled(kResampledFrames * static_cast<size_t>(target.channels));
  const size_t outFrames = kResampledFrames;

  uint64_t done = 0;
  ConvertResult result;
  if (progress && !progress(0, format.frames)) {
    result.status = ConvertStatus::Stopped;
    return result;
  }
  for (;;) {
    const long got = source->Read(raw.data(), blockFrames);
    const bool end = got < blockFrames;
    done += static_cast<uint64_t>(got);
    Mix(raw.data(), got, format.channels, target.channels, mixed);
    if (!resampler) {
      if (!sink.Put(mixed.data(), mixed.size(), error)) return Failed("can't write " + targetPath + ": " + error);
    } else {
      // All of the block goes in; at the end, empty input drains the filter's tail.
      const float* in = mixed.data();
      size_t left = static_cast<size_t>(got);
      for (;;) {
        const bool draining = left == 0 && end;
        size_t used = 0, made = 0;
        if (soxr_error_t e = soxr_process(resampler.get(), draining ? nullptr : in, left, &used, resampled.data(),
                                          outFrames, &made))
          return Failed("can't resample " + sourcePath + ": " + e);
        in += used * static_cast<size_t>(target.channels);
        left -= used;
        if (!sink.Put(resampled.data(), made * static_cast<size_t>(target.channels), error))
          return Failed("can't write " + targetPath + ": " + error);
        if ((left == 0 && !end) || (draining && made == 0)) break;
      }
    }
    if (end) break;
    if (progress && !progress(done, format.frames)) {
      result.status = ConvertStatus::Stopped;
      return result;
    }
  }
  if (const std::string reason = source->ReadError(); !reason.empty()) return Failed("can't read " + sourcePath + ": " + reason);
  if (progress) progress(done, format.frames);
  if (!sink.Finish(error)) return Failed("can't write " + targetPath + ": " + error);
  result.status = ConvertStatus::Converted;
  result.framesWritten = sink.Frames();
  return result;
}

}  // namespace platform::acm

const platform::acm::CodecTable* morvelo_acm_codec() {
  static const platform::acm::CodecTable table{platform::acm::kCodecVersion, platform::acm::CodecQuery,
                                                platform::acm::CodecConvert};
  return &table;
}
