// CrossFade in 32-bit fixed point. The factors depend only on i and n, so
// the vector kernel takes them from a table built once per fade length.
#include "processing/stretch_fade.h"

#include <cstring>
#include <vector>

#include "processing/timeexpand.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace stretch {

namespace {

// 2^31 / n in 32 bits; for n = 1 it wraps to -2^31, as the original.
uint32_t FadeStep(int n) { return 0x80000000u / static_cast<uint32_t>(n); }

signed char Mix(signed char outgoing, signed char incoming, int32_t fadeOut, int32_t fadeIn) {
  const int32_t value = -((int32_t{outgoing} * fadeOut) >> 15) - ((int32_t{incoming} * fadeIn) >> 15);
  return static_cast<signed char>(static_cast<uint8_t>(value));
}

struct FadeTable {
  int n = 0;
  std::vector<int16_t> fadeOut;
  std::vector<int16_t> fadeIn;
};

// One table per thread: the threads of a run fade at the same time.
const FadeTable& TableFor(int n) {
  thread_local FadeTable table;
  if (table.n != n) {
    table.fadeOut.resize(static_cast<size_t>(n));
    table.fadeIn.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      table.fadeOut[i] = static_cast<int16_t>(FadeOutFactor(i, n));
      table.fadeIn[i] = static_cast<int16_t>(FadeInFactor(i, n));
    }
    table.n = n;
  }
  return table;
}

#if defined(__x86_64__) || defined(__i386__)
// (x * f) >> 15 for a byte x and a factor f in -32768..0 is the high half of
// (2x) * f, so sixteen samples fit one 16-bit multiply.
__attribute__((target("avx2"))) void CrossFadeAvx2(signed char* destination, const signed char* incoming,
                                                   const signed char* outgoing, int n, uint8_t flip) {
  const FadeTable& table = TableFor(n);
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  const __m128i flipBits = _mm_set1_epi8(static_cast<char>(flip));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i a = _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(outgoing + i)));
    const __m256i b = _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(incoming + i)));
    const __m256i fo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.fadeOut.data() + i));
    const __m256i fi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.fadeIn.data() + i));
    const __m256i out = _mm256_mulhi_epi16(_mm256_add_epi16(a, a), fo);
    const __m256i in = _mm256_mulhi_epi16(_mm256_add_epi16(b, b), fi);
    const __m256i mixed = _mm256_and_si256(_mm256_sub_epi16(_mm256_sub_epi16(_mm256_setzero_si256(), out), in), lowBytes);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(mixed, mixed), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                     _mm_xor_si128(_mm256_castsi256_si128(packed), flipBits));
  }
  for (; i < n; ++i)
    destination[i] = static_cast<signed char>(Mix(outgoing[i], incoming[i], table.fadeOut[i], table.fadeIn[i]) ^ flip);
}

// GCC 12's AVX-512 headers start unmasked results from an undefined
// register, which its uninitialised-use check reports inside the headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// CrossFadeAvx2 on 32 samples at a time, the last part by masked loads and
// stores; VPMOVWB keeps each word's low byte, as the AVX2 kernel's mask and
// pack do.
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) void CrossFadeAvx512(signed char* destination,
                                                                              const signed char* incoming,
                                                                              const signed char* outgoing, int n,
                                                                              uint8_t flip) {
  const FadeTable& table = TableFor(n);
  const __m256i flipBits = _mm256_set1_epi8(static_cast<char>(flip));
  for (int i = 0; i < n; i += 32) {
    const __mmask32 part = n - i >= 32 ? ~__mmask32{0} : (__mmask32{1} << (n - i)) - 1;
    const __m512i a = _mm512_cvtepi8_epi16(_mm256_maskz_loadu_epi8(part, outgoing + i));
    const __m512i b = _mm512_cvtepi8_epi16(_mm256_maskz_loadu_epi8(part, incoming + i));
    const __m512i fo = _mm512_maskz_loadu_epi16(part, table.fadeOut.data() + i);
    const __m512i fi = _mm512_maskz_loadu_epi16(part, table.fadeIn.data() + i);
    const __m512i out = _mm512_mulhi_epi16(_mm512_add_epi16(a, a), fo);
    const __m512i in = _mm512_mulhi_epi16(_mm512_add_epi16(b, b), fi);
    const __m512i mixed = _mm512_sub_epi16(_mm512_sub_epi16(_mm512_setzero_si512(), out), in);
    _mm256_mask_storeu_epi8(destination + i, part, _mm256_xor_si256(_mm512_cvtepi16_epi8(mixed), flipBits));
  }
}

#pragma GCC diagnostic pop

// Flips whole 32-byte runs; returns how many bytes it did.
__attribute__((target("avx2"))) int FlipSignAvx2(uint8_t* p, int count) {
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    auto* at = reinterpret_cast<__m256i*>(p + i);
    _mm256_storeu_si256(at, _mm256_xor_si256(_mm256_loadu_si256(at), flip));
  }
  return i;
}
#endif

}  // namespace

int32_t FadeOutFactor(int i, int n) {
  return static_cast<int32_t>(0x80000000u + static_cast<uint32_t>(i + 1) * FadeStep(n)) >> 16;
}

int32_t FadeInFactor(int i, int n) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(i) * FadeStep(n)) >> 16;
}

void CrossFadeScalar(signed char* destination, const signed char* incoming, const signed char* outgoing, int n) {
  for (int i = 0; i < n; ++i)
    destination[i] = Mix(outgoing[i], incoming[i], FadeOutFactor(i, n), FadeInFactor(i, n));
}

void CrossFadeWith(MatchKernel kernel, signed char* destination, const signed char* incoming,
                   const signed char* outgoing, int n) {
  if (n < 1) return;
#if defined(__x86_64__) || defined(__i386__)
  if (kernel == MatchKernel::Avx512 && MatchKernelAvailable(kernel)) {
    CrossFadeAvx512(destination, incoming, outgoing, n, 0);
    return;
  }
  if (IsVectorKernel(kernel) && MatchKernelAvailable(kernel)) {
    CrossFadeAvx2(destination, incoming, outgoing, n, 0);
    return;
  }
#endif
  CrossFadeScalar(destination, incoming, outgoing, n);
}

void CrossFadeToFile(uint8_t* destination, const signed char* incoming, const signed char* outgoing, int n) {
  if (n < 1) return;
#if defined(__x86_64__) || defined(__i386__)
  if (PreferredMatchKernel() == MatchKernel::Avx512) {
    CrossFadeAvx512(reinterpret_cast<signed char*>(destination), incoming, outgoing, n, 0x80);
    return;
  }
  if (IsVectorKernel(PreferredMatchKernel())) {
    CrossFadeAvx2(reinterpret_cast<signed char*>(destination), incoming, outgoing, n, 0x80);
    return;
  }
#endif
  CrossFadeScalar(reinterpret_cast<signed char*>(destination), incoming, outgoing, n);
  FlipSign(destination, n);
}

void FlipSign(void* bytes, int count) {
  auto* p = static_cast<uint8_t*>(bytes);
  int i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (count >= 32 && IsVectorKernel(PreferredMatchKernel())) i = FlipSignAvx2(p, count);
#endif
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    word ^= 0x8080808080808080ull;
    std::memcpy(p + i, &word, 8);
  }
  for (; i < count; ++i) p[i] ^= 0x80;
}

}  // namespace stretch

void CrossFade(signed char* destination, const signed char* incoming, const signed char* outgoing, int n) {
  stretch::CrossFadeWith(stretch::PreferredMatchKernel(), destination, incoming, outgoing, n);
}
