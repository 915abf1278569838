// Volume optimization of a quiet sound of a few megabytes: the peak search
// and the scaling pass. Each run starts again from the quiet sound.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "processing/optimize.h"
#include "wave/current_wave.h"

namespace {

void BM_Optimize(benchmark::State& state) {
  const auto bytes = static_cast<size_t>(state.range(0));
  const WORD bytesPerSample = static_cast<WORD>(state.range(1));
  std::mt19937 random(3);
  std::vector<BYTE> quiet(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    // 8-bit: within 128 +- 40; 16-bit: high bytes within +-40 of 0.
    const int offset = static_cast<int>(random() % 81) - 40;
    quiet[i] = bytesPerSample == 1 ? static_cast<BYTE>(128 + offset)
                                   : (i % 2 ? static_cast<BYTE>(offset) : static_cast<BYTE>(random()));
  }
  std::vector<BYTE> samples(bytes);
  PCMWAVEFORMAT format{};
  format.wf.wFormatTag = WAVE_FORMAT_PCM;
  format.wf.nChannels = 1;
  format.wf.nBlockAlign = bytesPerSample;
  format.wBitsPerSample = static_cast<WORD>(8 * bytesPerSample);
  CurrentWave = WaveRecord{};
  CurrentWave.samples = samples.data();
  CurrentWave.sampleLength = static_cast<DWORD>(bytes);
  CurrentWave.format = &format;
  CurrentWave.loaded = 1;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(samples.data(), quiet.data(), bytes);
    state.ResumeTiming();
    OptimizeVolume();
    benchmark::ClobberMemory();
  }
  CurrentWave = WaveRecord{};
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Optimize)->Args({4 << 20, 1})->Args({4 << 20, 2})->Unit(benchmark::kMillisecond);

}  // namespace
