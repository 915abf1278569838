// One filter pass, and the whole band pass, over a few megabytes of 8-bit
// samples (the filter's cost does not depend on the sample values).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "processing/filter.h"

namespace {

// The generator has a fixed seed, so each run and each kernel gets the same bytes.
std::vector<BYTE> Noise(size_t n) {
  std::mt19937 random(7);
  std::vector<BYTE> bytes(n);
  for (auto& b : bytes) b = static_cast<BYTE>(random() & 0xFF);
  return bytes;
}

// The section is designed and pointed at the samples before the loop, so only the pass itself is
// timed. It holds a bare pointer into `samples`, which must therefore outlive the loop and not be
// resized.
void BM_LowPassPass(benchmark::State& state) {
  std::vector<BYTE> samples = Noise(static_cast<size_t>(state.range(0)));
  FilterSection section{};
  DesignFilterSection(FilterKind::LowPass, 800, 22050, &section);
  section.samples = samples.data();
  section.count = static_cast<LONG>(samples.size());
  for (auto _ : state) {
    RunFilterSection(FilterKind::LowPass, &section, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// The argument is the buffer size in bytes: 4 << 20 is 4194304 samples, about 190 seconds of sound
// at 22050 Hz.
BENCHMARK(BM_LowPassPass)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_BandPass(benchmark::State& state) {
  std::vector<BYTE> samples = Noise(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    BandPassFilter(0, samples.data(), static_cast<LONG>(samples.size()), 100, 800, 22050);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BandPass)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// The band pass with each kernel this CPU has (0 plain, 1 AVX2 and BMI2).
void BM_BandPassKernel(benchmark::State& state) {
  const auto kernel = static_cast<FilterKernel>(state.range(0));
  // SkipWithError does not leave the function, so the return is needed to keep an unavailable
  // kernel from being selected.
  if (!FilterKernelAvailable(kernel)) {
    state.SkipWithError("the CPU lacks this kernel");
    return;
  }
  // The kernel is a setting outside BandPassFilter's arguments; the value returned here is put
  // back after the loop so that later benchmarks do not inherit this choice.
  const FilterKernel chosen = SetFilterKernel(kernel);
  // The size is fixed here because range(0) carries the kernel number; the byte count at the end
  // must use the same 4 << 20.
  std::vector<BYTE> samples = Noise(4 << 20);
  for (auto _ : state) {
    BandPassFilter(0, samples.data(), static_cast<LONG>(samples.size()), 100, 800, 22050);
    benchmark::ClobberMemory();
  }
  SetFilterKernel(chosen);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (4 << 20));
}
BENCHMARK(BM_BandPassKernel)
    ->Arg(static_cast<int>(FilterKernel::Scalar))
    ->Arg(static_cast<int>(FilterKernel::Vector))
    ->Unit(benchmark::kMillisecond);

}  // namespace
