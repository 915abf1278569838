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

constexpr int kStreamStride = (kVectorMaxRange / 8 + kVectorMaxPoints + 32 + 7) & ~7;

// Samples are signed bytes; flipping the top bit gives the unsigned form
// the SAD instructions expect, with the same absolute differences.
constexpr uint8_t kSignFlip = 0x80;

struct Streams {
  alignas(32) uint8_t residue[8][kStreamStride];
  alignas(32) uint8_t reference[kVectorMaxPoints + 48];
};

// An 8 x 8 byte transpose per 64 block bytes: eight rows of eight samples
// become eight eight-byte runs, one per residue stream.
__attribute__((target("avx2"))) void SplitBlock(Streams& out, const signed char* block, int used, int entries) {
  // Bytes past `used` must read as zero: copy into a zero-padded scratch.
  alignas(32) uint8_t padded[8 * kStreamStride];
  const int bytes = 8 * entries;
  std::memcpy(padded, block, static_cast<size_t>(used));
  std::memset(padded + used, 0, static_cast<size_t>(bytes - used));
  const __m128i flip = _mm_set1_epi8(static_cast<char>(kSignFlip));
  const __m128i pairs = _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  for (int m = 0; m < entries; m += 8) {
    const uint8_t* rows = padded + 8 * m;
    __m128i r01 = _mm_shuffle_epi8(_mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(rows)), flip), pairs);
    __m128i r23 = _mm_shuffle_epi8(_mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(rows + 16)), flip), pairs);
    __m128i r45 = _mm_shuffle_epi8(_mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(rows + 32)), flip), pairs);
    __m128i r67 = _mm_shuffle_epi8(_mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(rows + 48)), flip), pairs);
    const __m128i lo0123 = _mm_unpacklo_epi16(r01, r23), hi0123 = _mm_unpackhi_epi16(r01, r23);
    const __m128i lo4567 = _mm_unpacklo_epi16(r45, r67), hi4567 = _mm_unpackhi_epi16(r45, r67);
    const __m128i t01 = _mm_unpacklo_epi32(lo0123, lo4567), t23 = _mm_unpackhi_epi32(lo0123, lo4567);
    const __m128i t45 = _mm_unpacklo_epi32(hi0123, hi4567), t67 = _mm_unpackhi_epi32(hi0123, hi4567);
    const __m128i t[4] = {t01, t23, t45, t67};
    for (int k = 0; k < 4; ++k) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out.residue[2 * k] + m), t[k]);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out.residue[2 * k + 1] + m), _mm_unpackhi_epi64(t[k], t[k]));
    }
  }
}

// Sums of offsets 64g .. 64g+63, in offset order.
__attribute__((target("avx2"))) void ChunkSums(const Streams& in, int chunk, int points, uint16_t* sums) {
  const int quads = points / 4;
  const uint8_t* ref = in.reference;
  __m128i byResidue[8];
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
    byResidue[r] = sum;
  }
  // Lane k of residue r is offset 8k + r: an 8 x 8 transpose of words puts
  // the offsets in order.
  const __m128i* v = byResidue;
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  const __m128i rows[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4), _mm_unpacklo_epi64(b1, b5),
                           _mm_unpackhi_epi64(b1, b5), _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                           _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
  for (int k = 0; k < 8; ++k) _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8 * k), rows[k]);
}

}  // namespace

__attribute__((target("avx2"))) int FindBestOffsetAvx2(const signed char* reference, const signed char* block,
                                                       int range, int length) {
  const int points = length / 8;
  const int chunks = (range + 63) / 64;
  // Block bytes any offset below range reads; the rest of a stream is zero
  // and only feeds offsets the search never looks at.
  const int used = (range - 1) + 8 * (points - 1) + 1;
  // Whole groups of eight rows for the transpose.
  const int entries = (8 * chunks + points + 24 + 7) & ~7;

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
