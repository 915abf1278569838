// Per-block costs of the extraction without a drive: the overlap search
// (unshifted, shifted, missing) and the sample conversion of one block.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "trakdisc/dejitter.h"
#include "trakdisc/sampleconv.h"
#include "trakdisc/trakdisc.h"

namespace {

constexpr size_t kFrame = 2352;
constexpr size_t kBlock = 26 * kFrame;

// The fixed seed gives the same noise on every run, so timings compare like with like.
std::vector<BYTE> Audio(size_t bytes) {
  std::vector<BYTE> audio(bytes);
  std::mt19937 random(1);
  for (auto& b : audio) b = static_cast<BYTE>(random());
  return audio;
}

void OverlapSearch(benchmark::State& state) {
  const auto audio = Audio(40 * kFrame);
  std::array<BYTE, trakdisc::kOverlapBytes> reference;
  std::memcpy(reference.data(), audio.data() + 4 * kFrame, reference.size());
  const long shiftPairs = state.range(0);
  // The reference starts at frame 4, and a pair is 4 bytes. At -290 the buffer begins 1160 bytes
  // before the reference, which then lies whole at offset 1160; at 290 it begins 1160 bytes into
  // it. The 4 frames of lead allow shifts down to -2352 pairs.
  const std::vector<BYTE> buffer(audio.begin() + 4 * kFrame + shiftPairs * 4,
                                 audio.begin() + 4 * kFrame + shiftPairs * 4 + kBlock);
  for (auto _ : state) benchmark::DoNotOptimize(trakdisc::FindOverlapOffset(buffer, reference));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlock);
}
// 0: unshifted; negative: the read started early; 700: no overlap.
BENCHMARK(OverlapSearch)->Arg(0)->Arg(-290)->Arg(290)->Arg(700);

void Conversion(benchmark::State& state) {
  const auto audio = Audio(25 * kFrame);
  const auto rate = static_cast<DWORD>(state.range(0));
  const auto bits = static_cast<INT16>(state.range(1));
  const auto mode = static_cast<INT16>(state.range(2));
  std::vector<BYTE> out;
  for (auto _ : state) {
    // Clearing keeps the capacity, so later iterations can reuse the memory instead of timing its
    // growth.
    out.clear();
    trakdisc::ConvertSamples(audio, rate, bits, mode, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts input bytes, the same 58800 for each case, whatever size the output has.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(audio.size()));
}
// The arguments are rate, bits and mode, in that order.
BENCHMARK(Conversion)
    ->Args({44100, 16, Stereo})
    ->Args({44100, 16, Mono})
    ->Args({22050, 8, Mono})
    ->Args({11025, 8, MonoPhase});

}  // namespace

BENCHMARK_MAIN();
