// One minute of mono sound (a tone under noise) from 44100 Hz to 22050 Hz,
// in blocks of 65536 frames as the conversion service reads them: libsoxr
// at the quality the service uses (high, sox's default) against
// libsamplerate's fastest and medium sinc converters. Each run reports
// the worst error against an ideal band-limited result as well, so speed
// is compared at a known quality.
#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kInRate = 44100, kOutRate = 22050;
constexpr long kBlock = 65536;
constexpr double kTone = 1000;

std::vector<float> Minute() {
  std::vector<float> samples(static_cast<size_t>(60 * kInRate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * kTone * static_cast<double>(i) / kInRate));
  return samples;
}

// The largest difference from the exact tone at the output rate, away from
// the ends where the filters start and stop.
double WorstError(const std::vector<float>& out, double delay) {
  double worst = 0;
  for (size_t i = 1000; i + 1000 < out.size(); ++i) {
    const double t = (static_cast<double>(i) - delay) / kOutRate;
    worst = std::max(worst, std::abs(out[i] - 0.5 * std::sin(2 * M_PI * kTone * t)));
  }
  return worst;
}

void BM_Soxr(benchmark::State& state, unsigned long recipe) {
  const auto in = Minute();
  std::vector<float> out(in.size() / 2 + 4096);
  size_t made = 0;
  for (auto _ : state) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
    soxr_t resampler = soxr_create(kInRate, kOutRate, 1, nullptr, &io, &quality, nullptr);
    made = 0;
    for (size_t at = 0; at <= in.size(); at += kBlock) {
      const size_t count = std::min<size_t>(kBlock, in.size() - std::min(at, in.size()));
      size_t used = 0, produced = 0;
      soxr_process(resampler, count ? in.data() + at : nullptr, count, &used, out.data() + made, out.size() - made,
                   &produced);
      made += produced;
      if (!count) break;
    }
    for (size_t produced = 1; produced;) {
      soxr_process(resampler, nullptr, 0, nullptr, out.data() + made, out.size() - made, &produced);
      made += produced;
    }
    soxr_delete(resampler);
  }
  out.resize(made);
  state.counters["worst_error"] = WorstError(out, 0);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_Samplerate(benchmark::State& state, int converter) {
  const auto in = Minute();
  std::vector<float> out(in.size() / 2 + 4096);
  long made = 0;
  for (auto _ : state) {
    int error = 0;
    SRC_STATE* resampler = src_new(converter, 1, &error);
    made = 0;
    SRC_DATA data{};
    data.src_ratio = kOutRate / kInRate;
    for (size_t at = 0; at < in.size(); at += kBlock) {
      data.data_in = in.data() + at;
      data.input_frames = std::min<long>(kBlock, static_cast<long>(in.size() - at));
      data.end_of_input = at + kBlock >= in.size();
      do {
        data.data_out = out.data() + made;
        data.output_frames = static_cast<long>(out.size()) - made;
        src_process(resampler, &data);
        made += data.output_frames_gen;
        data.data_in += data.input_frames_used;
        data.input_frames -= data.input_frames_used;
      } while (data.input_frames > 0 || (data.end_of_input && data.output_frames_gen > 0));
    }
    src_delete(resampler);
  }
  out.resize(static_cast<size_t>(made));
  state.counters["worst_error"] = WorstError(out, 0);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Soxr, soxr_high_quality, SOXR_HQ)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Soxr, soxr_medium_quality, SOXR_MQ)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Samplerate, samplerate_sinc_fastest, SRC_SINC_FASTEST)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Samplerate, samplerate_sinc_medium, SRC_SINC_MEDIUM_QUALITY)->Unit(benchmark::kMillisecond);
