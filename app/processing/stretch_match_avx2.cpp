// The AVX2 matching kernel. The block is split into its eight residue
// streams (every eighth byte), so the difference sum of one offset is a sum
// of absolute differences over contiguous bytes; MPSADBW then gives eight
// neighbouring offsets of one stream per instruction. The sums go through
// the same skipping rule as the scalar kernel, 64 offsets at a time, so the
// result is the same offset and the early end on a zero difference stays.
#include "processing/stretch_match.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace stretch::detail {

namespace {

// The kernel is built around eight residue streams, one per compared point's
// phase, and around a first chunk that holds every offset never skipped.
static_assert(kPointSpacing == 8, "eight residue streams");
static_assert(kLastOffsetNeverSkipped < 64, "the offsets never skipped lie in the first chunk");

constexpr int kStreamStride = (kVectorMaxRange / 8 + kVectorMaxPoints + kStreamSlack + 8 + 7) & ~7;

// Samples are signed bytes; flipping the top bit gives the unsigned form
// the SAD instructions expect, with the same absolute differences.
constexpr uint8_t kSignFlip = 0x80;

struct Streams {
  alignas(32) uint8_t residue[8][kStreamStride];
  alignas(32) uint8_t reference[kVectorMaxPoints + 48];
};

// An 8 x 8 byte transpose per 64 bytes: eight rows of eight samples become
// eight eight-byte runs, one per residue stream. `flip` adds 128 on the way.
// Two rows of eight, their bytes interleaved pairwise.
__attribute__((target("avx2"))) inline __m128i RowPair(const uint8_t* at, __m128i flipBits) {
  const __m128i pairs = _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  return _mm_shuffle_epi8(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), flipBits), pairs);
}

__attribute__((target("avx2"))) void Transpose(const uint8_t* rows, int entries, uint8_t* const out[8], bool flip) {
  const __m128i flipBits = _mm_set1_epi8(static_cast<char>(flip ? kSignFlip : 0));
  for (int m = 0; m + 8 <= entries; m += 8) {
    const uint8_t* p = rows + 8 * m;
    const __m128i r01 = RowPair(p, flipBits), r23 = RowPair(p + 16, flipBits);
    const __m128i r45 = RowPair(p + 32, flipBits), r67 = RowPair(p + 48, flipBits);
    const __m128i lo0123 = _mm_unpacklo_epi16(r01, r23), hi0123 = _mm_unpackhi_epi16(r01, r23);
    const __m128i lo4567 = _mm_unpacklo_epi16(r45, r67), hi4567 = _mm_unpackhi_epi16(r45, r67);
    const __m128i t[4] = {_mm_unpacklo_epi32(lo0123, lo4567), _mm_unpackhi_epi32(lo0123, lo4567),
                          _mm_unpacklo_epi32(hi0123, hi4567), _mm_unpackhi_epi32(hi0123, hi4567)};
    for (int k = 0; k < 4; ++k) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out[2 * k] + m), t[k]);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out[2 * k + 1] + m), _mm_unpackhi_epi64(t[k], t[k]));
    }
  }
}

__attribute__((target("avx2"))) void SplitBlock(Streams& out, const signed char* block, int used, int entries) {
  // Bytes past `used` must not be read from the caller: a zero-padded copy.
  alignas(32) uint8_t padded[8 * kStreamStride];
  std::memcpy(padded, block, static_cast<size_t>(used));
  std::memset(padded + used, 0, static_cast<size_t>(8 * entries - used));
  uint8_t* const streams[8] = {out.residue[0], out.residue[1], out.residue[2], out.residue[3],
                               out.residue[4], out.residue[5], out.residue[6], out.residue[7]};
  Transpose(padded, entries, streams, true);
}

// Lane k of residue r is offset 8k + r: an 8 x 8 transpose of words puts
// the offsets in order.
__attribute__((target("avx2"))) inline void StoreInOffsetOrder(const __m128i (&byResidue)[8], uint16_t* sums) {
  const __m128i* v = byResidue;
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  // Stored one by one: gathered in an array first, the rows went through a
  // copy on the stack whose wide reloads waited on the narrow stores.
  auto* out = reinterpret_cast<__m128i*>(sums);
  _mm_store_si128(out + 0, _mm_unpacklo_epi64(b0, b4));
  _mm_store_si128(out + 1, _mm_unpackhi_epi64(b0, b4));
  _mm_store_si128(out + 2, _mm_unpacklo_epi64(b1, b5));
  _mm_store_si128(out + 3, _mm_unpackhi_epi64(b1, b5));
  _mm_store_si128(out + 4, _mm_unpacklo_epi64(b2, b6));
  _mm_store_si128(out + 5, _mm_unpackhi_epi64(b2, b6));
  _mm_store_si128(out + 6, _mm_unpacklo_epi64(b3, b7));
  _mm_store_si128(out + 7, _mm_unpackhi_epi64(b3, b7));
}

// Sums of offsets 64g .. 64g+63, in offset order. The reference is padded
// with zeros to whole groups of sixteen points; what the padding adds (the
// stream bytes themselves) is taken off again at the end, exactly, since
// 16-bit sums wrap and the true sum fits.
__attribute__((target("avx2"))) void ChunkSums(const uint8_t* const residue[8], const uint8_t* ref, int chunk, int points,
                                                uint16_t* sums) {
  const int padded = (points + 15) & ~15;
  __m128i byResidue[8];
  for (int r = 0; r < 8; ++r) {
    const uint8_t* s = residue[r] + 8 * chunk;
    __m256i acc = _mm256_setzero_si256();
    // Lane 0 takes quads q and q+2, lane 1 quads q+1 and q+3 (its stream
    // window starts four bytes later), all for the same eight offsets.
    for (int p = 0; p < padded; p += 16) {
      const __m256i refs = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ref + p)));
      const __m256i a0 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p)));
      const __m256i a1 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + 8)));
      acc = _mm256_add_epi16(acc, _mm256_mpsadbw_epu8(a0, refs, 0x28));
      acc = _mm256_add_epi16(acc, _mm256_mpsadbw_epu8(a1, refs, 0x3A));
    }
    __m128i sum = _mm_add_epi16(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    for (int t = points; t < padded; ++t)
      sum = _mm_sub_epi16(sum, _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + t))));
    byResidue[r] = sum;
  }
  StoreInOffsetOrder(byResidue, sums);
}

// ChunkSums for the engine's frame lengths (2, 4 or 8 groups of sixteen
// points), with the reference held in registers for the whole block and two
// accumulators to shorten the chain of additions.
template <int Groups, int Points>
__attribute__((target("avx2"))) void ChunkSumsFixed(const uint8_t* const residue[8], const __m256i (&refs)[Groups],
                                                    int chunk, int points, uint16_t* sums) {
  if constexpr (Points > 0) points = Points;
  __m128i byResidue[8];
  for (int r = 0; r < 8; ++r) {
    const uint8_t* s = residue[r] + 8 * chunk;
    __m256i even = _mm256_setzero_si256(), odd = _mm256_setzero_si256();
    for (int g = 0; g < Groups; ++g) {
      const __m256i a0 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * g)));
      const __m256i a1 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * g + 8)));
      even = _mm256_add_epi16(even, _mm256_mpsadbw_epu8(a0, refs[g], 0x28));
      odd = _mm256_add_epi16(odd, _mm256_mpsadbw_epu8(a1, refs[g], 0x3A));
    }
    const __m256i acc = _mm256_add_epi16(even, odd);
    __m128i sum = _mm_add_epi16(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    for (int t = points; t < 16 * Groups; ++t)
      sum = _mm_sub_epi16(sum, _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + t))));
    byResidue[r] = sum;
  }
  StoreInOffsetOrder(byResidue, sums);
}

// The wide kernel's instructions: AVX-512 on 512-bit registers, its byte and
// word forms, and masked loads.
#define MORVELO_WIDE_TARGET "avx2,avx512f,avx512bw,avx512vl"

// GCC 12's AVX-512 headers start unmasked results from an undefined
// register, which its uninitialised-use check reports inside the headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// One group of sixteen reference points for VDBPSADBW: lane q holds the
// group's quad q (points 4q .. 4q+3) in each of its four dwords.
__attribute__((target(MORVELO_WIDE_TARGET))) inline __m512i WideReference(const uint8_t* group) {
  const __m512i quads = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(group)));
  return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3), quads);
}

// Sixty-four reference points for the stride form of ChunkSumsWide: lane L
// holds quad 4L + v in each of its four dwords.
__attribute__((target(MORVELO_WIDE_TARGET))) inline __m512i WideStridedReference(const uint8_t* points, int v) {
  const __m512i quads = _mm512_loadu_si512(points);
  const __m512i lanes = _mm512_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
  return _mm512_permutexvar_epi32(_mm512_add_epi32(lanes, _mm512_set1_epi32(v)), quads);
}

// ChunkSumsFixed with VDBPSADBW: with the dword selection 0, 1, 1, 2 each
// lane gives the sums of its quad at eight neighbouring stream positions, so
// one instruction covers a whole group of sixteen points for the eight
// offsets of a residue, twice what two MPSADBW cover. Lane q reads the stream
// from four bytes per quad on (24 bytes loaded, the same reach as the AVX2
// kernel). With a multiple of four groups, the stride form needs no
// permutes: a plain load of 64 stream bytes puts positions 16L on in lane L,
// where the selections 0, 1, 1, 2 and 1, 2, 2, 3 find quads 4L and 4L + 1, and
// a second load eight bytes on quads 4L + 2 and 4L + 3 (the same reach).
template <int Groups, int Points>
__attribute__((target(MORVELO_WIDE_TARGET))) void ChunkSumsWide(const uint8_t* const residue[8],
                                                               const __m512i (&refs)[Groups], int chunk, int points,
                                                               uint16_t* sums) {
  if constexpr (Points > 0) points = Points;
  const __m512i windows = _mm512_setr_epi32(0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6);
  constexpr __mmask32 kLoaded = 0x00FFFFFF;
  __m128i byResidue[8];
  for (int r = 0; r < 8; ++r) {
    const uint8_t* s = residue[r] + 8 * chunk;
    __m512i acc = _mm512_setzero_si512();
    if constexpr (Groups % 4 == 0) {
#pragma GCC unroll 2
      for (int h = 0; h < Groups / 4; ++h) {
        const __m512i at = _mm512_loadu_si512(s + 64 * h);
        const __m512i on = _mm512_loadu_si512(s + 64 * h + 8);
        const __m512i first = _mm512_add_epi16(_mm512_dbsad_epu8(refs[4 * h], at, 0x94),
                                               _mm512_dbsad_epu8(refs[4 * h + 1], at, 0xE9));
        const __m512i second = _mm512_add_epi16(_mm512_dbsad_epu8(refs[4 * h + 2], on, 0x94),
                                                _mm512_dbsad_epu8(refs[4 * h + 3], on, 0xE9));
        acc = _mm512_add_epi16(acc, _mm512_add_epi16(first, second));
      }
    } else {
#pragma GCC unroll 8
      for (int g = 0; g < Groups; ++g) {
        const __m256i bytes = _mm256_maskz_loadu_epi8(kLoaded, s + 16 * g);
        const __m512i stream = _mm512_permutexvar_epi32(windows, _mm512_castsi256_si512(bytes));
        acc = _mm512_add_epi16(acc, _mm512_dbsad_epu8(refs[g], stream, 0x94));
      }
    }
    const __m256i halves = _mm256_add_epi16(_mm512_castsi512_si256(acc), _mm512_extracti64x4_epi64(acc, 1));
    __m128i sum = _mm_add_epi16(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
    for (int t = points; t < 16 * Groups; ++t)
      sum = _mm_sub_epi16(sum, _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + t))));
    byResidue[r] = sum;
  }
  StoreInOffsetOrder(byResidue, sums);
}

// The reference points of the wide kernel, by VPMOVQB (the low byte of each
// quadword), each group of sixteen written by one store so that its loads
// are served from that store; points past the last come out zero.
// The points among the 64 bytes from `at`, as eight bytes, reading nothing
// from the end of the points (`bytes` from the reference's start) on.
__attribute__((target(MORVELO_WIDE_TARGET))) inline __m128i EightPoints(const signed char* reference, int bytes,
                                                                        int at) {
  const int readable = std::clamp(bytes - at, 0, 64);
  const __mmask64 mask = readable == 64 ? ~__mmask64{0} : (__mmask64{1} << readable) - 1;
  const __m512i flip = _mm512_set1_epi8(static_cast<char>(kSignFlip));
  return _mm512_cvtepi64_epi8(_mm512_xor_si512(_mm512_maskz_loadu_epi8(mask, reference + at), flip));
}

__attribute__((target(MORVELO_WIDE_TARGET))) void TakePointsWide(const signed char* reference, int points,
                                                                uint8_t* out) {
  const int bytes = kPointSpacing * points;
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (int g = 0; 16 * g < points; ++g) {
    const __m128i group =
        _mm_unpacklo_epi64(EightPoints(reference, bytes, 128 * g), EightPoints(reference, bytes, 128 * g + 64));
    const __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(std::min(points - 16 * g, 16))), index);
    _mm_store_si128(reinterpret_cast<__m128i*>(out + 16 * g), _mm_and_si128(group, kept));
  }
}

#pragma GCC diagnostic pop

// Bit i set where sums[i] >= bound, for 64 sums and each of three bounds
// (loaded once for all three).
struct Masks {
  uint64_t atLeast[3];
};

__attribute__((target("avx2"))) Masks AtLeast(const uint16_t* sums, const uint32_t (&bounds)[3]) {
  Masks masks{};
  __m256i limits[3];
  for (int k = 0; k < 3; ++k) limits[k] = _mm256_set1_epi16(static_cast<short>(std::min<uint32_t>(bounds[k], 0xFFFF)));
  for (int half = 0; half < 2; ++half) {
    const __m256i x0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(sums + 32 * half));
    const __m256i x1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(sums + 32 * half + 16));
    for (int k = 0; k < 3; ++k) {
      const __m256i g0 = _mm256_cmpeq_epi16(_mm256_max_epu16(x0, limits[k]), x0);
      const __m256i g1 = _mm256_cmpeq_epi16(_mm256_max_epu16(x1, limits[k]), x1);
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(g0, g1), 0xD8);
      masks.atLeast[k] |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(bytes))} << (32 * half);
    }
  }
  // A bound past every 16-bit sum is met by none.
  for (int k = 0; k < 3; ++k)
    if (bounds[k] > 0xFFFF) masks.atLeast[k] = 0;
  return masks;
}

// AtLeast by AVX-512's unsigned compares straight into masks.
__attribute__((target(MORVELO_WIDE_TARGET))) Masks AtLeastWide(const uint16_t* sums, const uint32_t (&bounds)[3]) {
  const __m512i low = _mm512_loadu_si512(sums), high = _mm512_loadu_si512(sums + 32);
  Masks masks{};
  for (int k = 0; k < 3; ++k) {
    // A bound past every 16-bit sum is met by none.
    if (bounds[k] > 0xFFFF) continue;
    const __m512i limit = _mm512_set1_epi16(static_cast<short>(bounds[k]));
    masks.atLeast[k] = uint64_t{_mm512_cmpge_epu16_mask(low, limit)} |
                       (uint64_t{_mm512_cmpge_epu16_mask(high, limit)} << 32);
  }
  return masks;
}

// The smallest and the largest of sums[0 .. count-1], count 1 .. 64.
__attribute__((target("avx2"))) void Extremes(const uint16_t* sums, int count, uint32_t& lowest, uint32_t& highest) {
  const __m256i limit = _mm256_set1_epi16(static_cast<short>(count));
  const __m256i ones = _mm256_set1_epi16(-1);
  __m256i index = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m256i low = ones, high = _mm256_setzero_si256();
  for (int k = 0; k < 4; ++k) {
    const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(sums + 16 * k));
    const __m256i inside = _mm256_cmpgt_epi16(limit, index);
    low = _mm256_min_epu16(low, _mm256_or_si256(x, _mm256_andnot_si256(inside, ones)));
    high = _mm256_max_epu16(high, _mm256_and_si256(x, inside));
    index = _mm256_add_epi16(index, _mm256_set1_epi16(16));
  }
  const __m128i low8 = _mm_min_epu16(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
  const __m128i high8 = _mm_max_epu16(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1));
  // PHMINPOSUW finds the smallest of eight; the largest is the smallest of
  // the complements.
  lowest = static_cast<uint32_t>(_mm_extract_epi16(_mm_minpos_epu16(low8), 0));
  highest = 0xFFFFu - static_cast<uint32_t>(
                          _mm_extract_epi16(_mm_minpos_epu16(_mm_xor_si128(high8, _mm256_castsi256_si128(ones))), 0));
}

// The walk over eight offsets from their skip bits: which of them it visits
// and how far it gets (8 to 8 + kOffsetsPassedOver offsets on).
struct WalkStep {
  uint8_t visited;
  uint8_t advance;
};

constexpr std::array<WalkStep, 256> MakeWalk() {
  std::array<WalkStep, 256> table{};
  for (int bits = 0; bits < 256; ++bits) {
    int p = 0, visited = 0;
    while (p < 8) {
      visited |= 1 << p;
      p += ((bits >> p) & 1) ? 1 + kOffsetsPassedOver : 1;
    }
    table[bits] = {static_cast<uint8_t>(visited), static_cast<uint8_t>(p)};
  }
  return table;
}

constexpr std::array<WalkStep, 256> kWalk = MakeWalk();

// The skipping rule over the sums of one chunk at a time. Its comparisons
// of D (D < minimum, D > maximum, D in the upper third) are moved onto the
// sums, so a chunk becomes two bit masks and the walk over the offsets
// touches memory only where the minimum or the maximum changes.
class Search {
 public:
  // wide: with AVX-512's compares.
  Search(int range, int length, bool wide)
      : range_(range),
        length_(static_cast<uint32_t>(length)),
        divisor_(((uint64_t{1} << 32) + length_ - 1) / length_),
        wide_(wide) {}

  bool Done() const { return done_; }
  int Next() const { return next_; }
  int Best() const { return best_; }

  __attribute__((target("avx2"))) void Feed(int first, const uint16_t* sums) {
    const int end = std::min(first + 64, range_) - first;
    // Offsets up to kLastOffsetNeverSkipped never skip; bit b is offset first + b.
    constexpr int kFirstSkippable = kLastOffsetNeverSkipped + 1;
    const uint64_t mayskip = first > 0 ? ~uint64_t{0} : ~uint64_t{0} << kFirstSkippable;
    if (next_ == 0 && first == 0) StartWith(sums, std::min(end, kFirstSkippable));
    int b = next_ - first;
    if (minimum_ != 0 && b < end) {
      uint64_t skip, event;
      Classify(sums, mayskip, skip, event);
      while (b < end) {
        // Eight offsets at a time while none of those visited is an event.
        if (b + 8 <= end) {
          const WalkStep step = kWalk[(skip >> b) & 0xFF];
          if (((uint64_t{step.visited} << b) & event) == 0) {
            b += step.advance;
            continue;
          }
        }
        if ((event >> b) & 1) {
          Update(first + b, sums[b]);
          if (minimum_ == 0) break;
          Classify(sums, mayskip, skip, event);
        }
        b += 1 + kOffsetsPassedOver * static_cast<int>((skip >> b) & 1);
      }
    }
    next_ = first + b;
    done_ = next_ >= range_ || minimum_ == 0;
  }

 private:
  // The offsets 0 .. count-1, which are all visited: the minimum and
  // maximum are those of their differences and the best offset the first
  // with the minimum, where a visit of each in turn would leave them (one
  // with a difference of 0 ends the search there, as the first such).
  __attribute__((target("avx2"))) void StartWith(const uint16_t* sums, int count) {
    uint32_t lowest = 0, highest = 0;
    Extremes(sums, count, lowest, highest);
    minimum_ = Difference(lowest);
    maximum_ = Difference(highest);
    // Sums below this have a difference of the minimum.
    const uint32_t nextStep = static_cast<uint32_t>(minimum_ + 1) * length_;
    best_ = std::countr_one(AtLeast(sums, {nextStep, nextStep, nextStep}).atLeast[0]);
    next_ = count;
    SetBounds();
  }

  void Update(int offset, uint32_t sum) {
    const int32_t m = Difference(sum);
    if (m > maximum_) maximum_ = m;
    if (m < minimum_) {
      minimum_ = m;
      best_ = offset;
    }
    SetBounds();
  }

  __attribute__((target("avx2"))) void Classify(const uint16_t* sums, uint64_t mayskip, uint64_t& skip,
                                                uint64_t& event) const {
    const Masks masks = wide_ ? AtLeastWide(sums, {skipFrom_, belowMinimum_, aboveMaximum_})
                              : AtLeast(sums, {skipFrom_, belowMinimum_, aboveMaximum_});
    skip = masks.atLeast[0] & mayskip;
    event = ~masks.atLeast[1] | masks.atLeast[2];
  }

  // D = S / length (the spacing times S over length, shifted back down by
  // as much), exact for sums below 2^16 with the rounded-up reciprocal.
  static_assert(kPointSpacing == 1 << kDifferenceShift, "the shift undoes the spacing");
  int32_t Difference(uint32_t sum) const { return static_cast<int32_t>((uint64_t{sum} * divisor_) >> 32); }
  void SetBounds() {
    belowMinimum_ = static_cast<uint32_t>(minimum_) * length_;
    aboveMaximum_ = static_cast<uint32_t>(maximum_ + 1) * length_;
    skipFrom_ = static_cast<uint32_t>(minimum_ + (kSkipAboveNumerator * (maximum_ - minimum_)) / kSkipAboveDenominator + 1) *
                length_;
  }

  int range_;
  uint32_t length_;
  uint64_t divisor_;
  bool wide_;
  int next_ = 0;
  bool done_ = false;
  int32_t minimum_ = 0;
  int32_t maximum_ = 0;
  int best_ = 0;
  uint32_t belowMinimum_ = 0;  // sums below this have D < minimum
  uint32_t aboveMaximum_ = 0;  // sums from this on have D > maximum
  uint32_t skipFrom_ = 0;      // sums from this on lie in the upper third
};


// The search over chunk after chunk of sums, each made by
// chunkSums(chunk, sums).
template <typename ChunkSums>
__attribute__((target("avx2"))) inline int RunSearch(int range, int length, bool wide, const ChunkSums& chunkSums) {
  Search search(range, length, wide);
  alignas(64) uint16_t sums[64];
  while (!search.Done()) {
    const int chunk = search.Next() / 64;
    chunkSums(chunk, sums);
    search.Feed(64 * chunk, sums);
  }
  return search.Best();
}

template <int Groups, int Points>
__attribute__((target("avx2"))) int SearchFixed(const uint8_t* reference, const uint8_t* const residue[8], int range,
                                                int length) {
  __m256i refs[Groups];
  for (int g = 0; g < Groups; ++g)
    refs[g] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(reference + 16 * g)));
  return RunSearch(range, length, false, [&](int chunk, uint16_t* sums) {
    ChunkSumsFixed<Groups, Points>(residue, refs, chunk, length / 8, sums);
  });
}

template <int Groups, int Points>
__attribute__((target(MORVELO_WIDE_TARGET))) int SearchFixedWide(const uint8_t* reference,
                                                                const uint8_t* const residue[8], int range,
                                                                int length) {
  __m512i refs[Groups];
  for (int g = 0; g < Groups; ++g)
    refs[g] = Groups % 4 == 0 ? WideStridedReference(reference + 16 * g - 16 * (g % 4), g % 4)
                              : WideReference(reference + 16 * g);
  return RunSearch(range, length, true, [&](int chunk, uint16_t* sums) {
    ChunkSumsWide<Groups, Points>(residue, refs, chunk, length / 8, sums);
  });
}

// SearchFixed or SearchFixedWide: Points, when not 0, is length / 8.
template <int Groups, int Points>
__attribute__((target("avx2"))) int SearchFixedBy(bool wide, const uint8_t* reference,
                                                  const uint8_t* const residue[8], int range, int length) {
  return wide ? SearchFixedWide<Groups, Points>(reference, residue, range, length)
              : SearchFixed<Groups, Points>(reference, residue, range, length);
}

// wide: with the AVX-512 sums for the engine's frame lengths.
__attribute__((target("avx2"))) int SearchStreams(const uint8_t* reference, const uint8_t* const residue[8],
                                                  int range, int length, bool wide) {
  // The half frames of the quality modes (250, 500 and 1000 samples) with
  // their points known, so that the padding's correction is unrolled.
  switch (length / 8) {
    case 31:
      return SearchFixedBy<2, 31>(wide, reference, residue, range, length);
    case 62:
      return SearchFixedBy<4, 62>(wide, reference, residue, range, length);
    case 125:
      return SearchFixedBy<8, 125>(wide, reference, residue, range, length);
  }
  switch ((length / 8 + 15) / 16) {
    case 2:
      return SearchFixedBy<2, 0>(wide, reference, residue, range, length);
    case 4:
      return SearchFixedBy<4, 0>(wide, reference, residue, range, length);
    case 8:
      return SearchFixedBy<8, 0>(wide, reference, residue, range, length);
  }
  return RunSearch(range, length, false, [&](int chunk, uint16_t* sums) {
    ChunkSums(residue, reference, chunk, length / 8, sums);
  });
}

// Every eighth reference sample in unsigned form, zero-padded.
struct ReferencePoints {
  alignas(32) uint8_t bytes[kVectorMaxPoints + 48];
  ReferencePoints(const signed char* reference, int points) {
    std::memset(bytes + points, 0, 32);  // the padding of the last group
    if (PreferredMatchKernel() == MatchKernel::Avx512) {
      TakePointsWide(reference, points, bytes);
      return;
    }
    for (int i = 0; i < points; ++i) bytes[i] = static_cast<uint8_t>(reference[8 * i] ^ kSignFlip);
  }
};

}  // namespace

__attribute__((target("avx2"))) int FindBestOffsetAvx2(const signed char* reference, const signed char* block,
                                                       int range, int length, bool wide) {
  const int points = length / 8;
  const int chunks = (range + 63) / 64;
  // Block bytes any offset below range reads; the rest of a stream is zero
  // and only feeds offsets the search never looks at.
  const int used = (range - 1) + 8 * (points - 1) + 1;
  const int entries = (8 * chunks + points + kStreamSlack + 7) & ~7;
  Streams streams;
  SplitBlock(streams, block, used, entries);
  const uint8_t* const residue[8] = {streams.residue[0], streams.residue[1], streams.residue[2], streams.residue[3],
                                     streams.residue[4], streams.residue[5], streams.residue[6], streams.residue[7]};
  const ReferencePoints points8(reference, points);
  return SearchStreams(points8.bytes, residue, range, length, wide);
}

__attribute__((target("avx2"))) int FindBestOffsetStreamsAvx2(const signed char* reference,
                                                              const uint8_t* const residue[8], int range, int length,
                                                              bool wide) {
  const ReferencePoints points8(reference, length / 8);
  return SearchStreams(points8.bytes, residue, range, length, wide);
}

__attribute__((target("avx2"))) void SplitResiduesAvx2(const uint8_t* bytes, int count, uint8_t* const out[8]) {
  Transpose(bytes, count / 8, out, false);
  for (int i = count & ~63; i < count; ++i) out[i & 7][i >> 3] = bytes[i];
}

}  // namespace stretch::detail

#else

namespace stretch::detail {
int FindBestOffsetAvx2(const signed char* reference, const signed char* block, int range, int length, bool) {
  return FindBestOffsetScalar(reference, block, range, length);
}
int FindBestOffsetStreamsAvx2(const signed char*, const uint8_t* const[8], int, int, bool) { return 0; }
void SplitResiduesAvx2(const uint8_t*, int, uint8_t* const[8]) {}
}  // namespace stretch::detail

#endif
