// The block matching and cross-fade kernels, scalar against vector, on
// music-like blocks as the engine sees them, and one whole in-process run
// of TimeExpandFile on a minute of sound.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "processing/stretch_fade.h"
#include "processing/stretch_match.h"
#include "processing/timeexpand.h"
#include "velkat10/progress.h"

namespace {

using stretch::MatchKernel;

// Three sines plus noise of -4 to 4. The amplitudes add up to 50 + 25 + 12 + 4 = 91 at most, so
// the rounded value fits a signed char without clipping. The seed changes only the noise; the
// tones are the same for every seed.
std::vector<signed char> Music(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<signed char> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / 22050.0;
    const double v = 50 * std::sin(2 * M_PI * 220 * t) + 25 * std::sin(2 * M_PI * 331 * t) +
                     12 * std::sin(2 * M_PI * 442 * t) + static_cast<int>(random() % 9) - 4;
    samples[i] = static_cast<signed char>(std::lround(v));
  }
  return samples;
}

// The engine's call: range = length = H, the reference the H samples that
// follow the previous match, the block the next 2N samples.
void FindBestOffsetCase(benchmark::State& state, MatchKernel kernel) {
  if (!stretch::MatchKernelAvailable(kernel)) {
    state.SkipWithError("kernel not available on this CPU");
    return;
  }
  const int half = static_cast<int>(state.range(0));
  const auto sound = Music(1 << 20, 1);
  constexpr int kBlocks = 64;
  size_t at = 0;
  for (auto _ : state) {
    // Successive searches cycle through 64 start points 997 samples apart, so the timing does not
    // rest on a single block. The last starts at 63 * 997 = 62811; with half = 1000 its reference
    // ends at 62811 + 3017 + 1000 = 66828, well inside the 1048576 samples.
    const signed char* block = sound.data() + (at % kBlocks) * 997;
    // The reference starts beyond the 2 * half samples of the block, so the search cannot simply
    // find the reference's own samples there.
    const signed char* reference = block + 3 * half + 17;
    benchmark::DoNotOptimize(stretch::FindBestOffsetWith(kernel, reference, block, half, half));
    ++at;
  }
  // One item is one whole search, so the reported rate is searches per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void CrossFadeCase(benchmark::State& state, MatchKernel kernel) {
  const int n = static_cast<int>(state.range(0));
  // Seeds 2 and 3 give two inputs with equal tones but different noise.
  const auto a = Music(static_cast<size_t>(n), 2);
  const auto b = Music(static_cast<size_t>(n), 3);
  std::vector<signed char> out(static_cast<size_t>(n));
  for (auto _ : state) {
    stretch::CrossFadeWith(kernel, out.data(), b.data(), a.data(), n);
    benchmark::ClobberMemory();
  }
  // Counts the n output bytes of each fade, not the two inputs read for them.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// One minute of 8-bit 22050 Hz input at 200 %, files in a temporary folder.
void WholeRun(benchmark::State& state) {
  // The process id keeps the files of two runs at the same time apart.
  const auto folder = std::filesystem::temp_directory_path() / ("stretch-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string in = (folder / "in.wav").string(), out = (folder / "out.wav").string();
  const auto sound = Music(22050 * 60, 4);
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    // A 44-byte header for 8-bit mono PCM. The bytes 0x22, 0x56 are 0x5622 = 22050, used both as
    // sample rate and as byte rate, since a frame is one byte. The data length goes in at offset
    // 40 below.
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                1,   0,   1,   0,   0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0,
                                'd', 'a', 't', 'a'};
    const uint32_t length = static_cast<uint32_t>(sound.size());
    std::memcpy(header + 40, &length, 4);
    std::fwrite(header, 1, 44, f);
    std::vector<unsigned char> bytes(sound.size());
    // 8-bit WAV samples are unsigned with silence at 128; flipping the top bit converts them, so 0
    // becomes 128 and -4 becomes 124.
    for (size_t i = 0; i < sound.size(); ++i) bytes[i] = static_cast<unsigned char>(sound[i] ^ 0x80);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  SelectQualityMode(0);
  // Every iteration writes to the same output path, so the input is prepared only once.
  for (auto _ : state) benchmark::DoNotOptimize(TimeExpandFile(0, out.c_str(), in.c_str(), 200));
  // The rate is in input bytes, whatever the length of the stretched output.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sound.size()));
  std::filesystem::remove_all(folder);
}

}  // namespace

// The argument is half, used as both search range and compared length; in the cross-fade cases
// below it is the number of samples faded.
BENCHMARK_CAPTURE(FindBestOffsetCase, scalar, MatchKernel::Scalar)->Arg(250)->Arg(500)->Arg(1000);
BENCHMARK_CAPTURE(FindBestOffsetCase, avx2, MatchKernel::Avx2)->Arg(250)->Arg(500)->Arg(1000);
BENCHMARK_CAPTURE(FindBestOffsetCase, avx512, MatchKernel::Avx512)->Arg(250)->Arg(500)->Arg(1000);
BENCHMARK_CAPTURE(CrossFadeCase, scalar, MatchKernel::Scalar)->Arg(250)->Arg(500)->Arg(1000);
BENCHMARK_CAPTURE(CrossFadeCase, avx2, MatchKernel::Avx2)->Arg(250)->Arg(500)->Arg(1000);
BENCHMARK_CAPTURE(CrossFadeCase, avx512, MatchKernel::Avx512)->Arg(250)->Arg(500)->Arg(1000);
BENCHMARK(WholeRun)->Unit(benchmark::kMillisecond);
