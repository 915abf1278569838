// A plain model of the time expansion as the engine defines it, for the
// tests to compare the engine's output with: every step written out once,
// no buffering, no vector code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace stretch_test {

inline int32_t ModelDifference(const int8_t* r, const int8_t* c, int o, int length) {
  int32_t sum = 0;
  for (int i = 0; i < length / 8; ++i) sum += std::abs(int16_t(c[o + 8 * i] - r[8 * i]));
  return ((8 * sum) / length) >> 3;
}

inline int ModelBestOffset(const int8_t* r, const int8_t* c, int range, int length) {
  int32_t lo = ModelDifference(r, c, 0, length), hi = lo;
  int best = 0;
  for (int o = 1; o < range && lo != 0;) {
    const int32_t m = ModelDifference(r, c, o, length);
    hi = std::max(hi, m);
    if (m < lo) lo = m, best = o;
    o += (lo != 0 && m > lo + (2 * (hi - lo)) / 3 && o > 50) ? 5 : 1;
  }
  return best;
}

inline void ModelCrossFade(int8_t* dst, const int8_t* b, const int8_t* a, int n) {
  const int64_t q = (int64_t{1} << 31) / n;
  for (int i = 0; i < n; ++i) {
    const int32_t fo = int32_t(uint32_t(-(int64_t{1} << 31) + (i + 1) * q)) >> 16;
    const int32_t fi = int32_t(uint32_t(-(i * q))) >> 16;
    dst[i] = int8_t(uint8_t(-((a[i] * fo) >> 15) - ((b[i] * fi) >> 15)));
  }
}

// The audio bytes the engine writes for `data`, with frame length n and
// ratio r; `blocks` limits the passes (a user break), -1 for all. Valid
// whenever data holds at least 2n bytes, so that no pass sees bytes of an
// earlier run.
inline std::vector<uint8_t> ModelStretch(const std::vector<uint8_t>& data, int n, int r, int blocks = -1) {
  const int h = n / 2;
  const int32_t hop = ((n * 100) / r) / 2;
  const int32_t total = int32_t(data.size()) - 2 * n;
  std::vector<int8_t> block(8192), tail(h), out(n);
  auto read = [&](int32_t at, int8_t* into, int count) {
    for (int i = 0; i < count && at + i < int32_t(data.size()); ++i) into[i] = int8_t(data[at + i]);
  };
  read(0, out.data(), n);
  std::vector<uint8_t> result(out.begin(), out.begin() + h);
  for (int i = 0; i < h; ++i) tail[i] = int8_t(out[h + i] ^ 0x80);
  int32_t pos = 0;
  for (int32_t k = 0; blocks < 0 || k < blocks; ++k) {
    pos = hop * k;
    read(pos, block.data(), 2 * n);
    for (int i = 0; i < 2 * n; ++i) block[i] = int8_t(block[i] ^ 0x80);
    const int d = ModelBestOffset(tail.data(), block.data(), h, h);
    ModelCrossFade(out.data(), block.data() + d, tail.data(), h);
    std::copy(block.begin() + d + h, block.begin() + d + n, tail.begin());
    for (int i = 0; i < h; ++i) result.push_back(uint8_t(out[i] ^ 0x80));
    if (!(pos < total)) break;
  }
  return result;
}

// Music-like 8-bit samples: a few partials with a slow swell and some noise.
inline std::vector<uint8_t> MusicLike(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-3, 3);
  std::vector<uint8_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const double t = double(i) / 22050.0;
    const double swell = 0.6 + 0.4 * std::sin(2 * 3.141592653589793 * 0.7 * t);
    const double v = swell * (50 * std::sin(2 * 3.141592653589793 * 220 * t) +
                              25 * std::sin(2 * 3.141592653589793 * 330 * t) +
                              12 * std::sin(2 * 3.141592653589793 * 440 * t));
    samples[i] = uint8_t(std::clamp(128 + int(std::lround(v)) + noise(random), 0, 255));
  }
  return samples;
}

}  // namespace stretch_test
