// The AVX2 matching kernel. The block is split into its eight residue
// streams (every eighth byte), so the difference sum of one offset is a sum
// of absolute differences over contiguous bytes; MPSADBW then gives eight
// neighbouring offsets of one stream per instruction. The sums go through
// the same skipping rule as the scalar kernel, 64 offsets at a time, so the
// result is the same offset and the early end on a zero difference stays.
#include "processing/stretch_match.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

namespace stretch::detail {

namespace {

constexpr int kStreamStride = kVectorMaxRange / 8 + kVectorMaxPoints + 32;

// Samples are signed bytes; flipping the top bit gives the unsigned form
// the SAD instructions expect, with the same absolute differences.
constexpr uint8_t kSignFlip = 0x80;

struct Streams {
  alignas(32) uint8_t residue[8][kStreamStride];
  alignas(32) uint8_t reference[kVectorMaxPoints + 48];
};

__attribute__((target("avx2"))) void SplitBlock(Streams& out, const signed char* block, int used, int entries) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(block);
  const int whole = used / 8;
  for (int m = 0; m < whole; ++m) {
    uint64_t word;
    std::memcpy(&word, bytes + 8 * m, 8);
    word ^= 0x8080808080808080ull;
    for (int r = 0; r < 8; ++r) out.residue[r][m] = static_cast<uint8_t>(word >> (8 * r));
  }
  for (int m = whole; m < entries; ++m)
    for (int r = 0; r < 8; ++r) {
      const int index = 8 * m + r;
      out.residue[r][m] = index < used ? static_cast<uint8_t>(bytes[index] ^ kSignFlip) : 0;
    }
}

// Sums of offsets 64g .. 64g+63, stored at [8k + r] for offset 64g + 8k + r.
__attribute__((target("avx2"))) void ChunkSums(const Streams& in, int chunk, int points, uint16_t* sums) {
  const int quads = points / 4;
  const uint8_t* ref = in.reference;
  for (int r = 0; r < 8; ++r) {
    const uint8_t* s = in.residue[r] + 8 * chunk;
    __m256i acc = _mm256_setzero_si256();
    int q = 0;
    // Lane 0 takes quads q and q+2, lane 1 quads q+1 and q+3 (its stream
    // window starts four bytes later), all for the same eight offsets.
    for (; q + 4 <= quads; q += 4) {
      const __m256i refs = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ref + 4 * q)));
      const __m256i a0 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * q)));
      const __m256i a1 =
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * q + 8)));
      acc = _mm256_add_epi16(acc, _mm256_mpsadbw_epu8(a0, refs, 0x28));
      acc = _mm256_add_epi16(acc, _mm256_mpsadbw_epu8(a1, refs, 0x3A));
    }
    if (q + 2 <= quads) {
      const __m256i refs = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ref + 4 * q)));
      const __m256i a0 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * q)));
      acc = _mm256_add_epi16(acc, _mm256_mpsadbw_epu8(a0, refs, 0x28));
      q += 2;
    }
    __m128i sum = _mm_add_epi16(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    if (q < quads) {
      sum = _mm_add_epi16(sum, _mm_mpsadbw_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * q)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(ref + 4 * q)), 0));
    }
    for (int t = 4 * quads; t < points; ++t) {
      const __m128i v = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + t)));
      sum = _mm_add_epi16(sum, _mm_abs_epi16(_mm_sub_epi16(v, _mm_set1_epi16(ref[t]))));
    }
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
    for (int k = 0; k < 8; ++k) sums[8 * k + r] = lanes[k];
  }
}

}  // namespace

__attribute__((target("avx2"))) int FindBestOffsetAvx2(const signed char* reference, const signed char* block,
                                                       int range, int length) {
  const int points = length / 8;
  const int chunks = (range + 63) / 64;
  // Block bytes any offset below range reads; the rest of a stream is zero
  // and only feeds offsets the search never looks at.
  const int used = (range - 1) + 8 * (points - 1) + 1;
  const int entries = 8 * chunks + points + 24;

  Streams streams;
  SplitBlock(streams, block, used, entries);
  std::memset(streams.reference, 0, sizeof streams.reference);
  for (int i = 0; i < points; ++i) streams.reference[i] = static_cast<uint8_t>(reference[8 * i] ^ kSignFlip);

  OffsetSearch search(range, length);
  alignas(32) uint16_t sums[64];
  while (!search.Done()) {
    const int chunk = search.Next() / 64;
    ChunkSums(streams, chunk, points, sums);
    search.Feed(64 * chunk, 64, sums);
  }
  return search.Best();
}

}  // namespace stretch::detail

#else

namespace stretch::detail {
int FindBestOffsetAvx2(const signed char* reference, const signed char* block, int range, int length) {
  return FindBestOffsetScalar(reference, block, range, length);
}
}  // namespace stretch::detail

#endif
