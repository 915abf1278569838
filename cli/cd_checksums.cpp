#include "cd_checksums.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cli {

namespace {

constexpr uint64_t kSkippedPairs = 5 * 588;
// Pieces at least this big have their CRC summed on a second thread while
// this one sums the AccurateRip checksums: each pass alone is bound by
// memory, and the two together take little more than one.
constexpr size_t kParallelBytes = 4 << 20;

// The CRC-32 of gzip: ISA-L's, several times faster than zlib's, loaded
// with the first copy that needs it (a command that copies nothing does
// not map it), else zlib's.
using CrcFunction = uint32_t (*)(uint32_t crc, const uint8_t* bytes, uint64_t length);

uint32_t ZlibCrc32(uint32_t crc, const uint8_t* bytes, uint64_t length) {
  return static_cast<uint32_t>(crc32_z(crc, bytes, static_cast<z_size_t>(length)));
}

struct CrcChoice {
  CrcFunction loaded;  // ISA-L's, or null
  CrcFunction chosen;
};

CrcChoice& Crc() {
  static CrcChoice choice = [] {
    CrcFunction loaded = nullptr;
    if (void* library = dlopen("libisal.so.2", RTLD_NOW | RTLD_LOCAL))
      loaded = reinterpret_cast<CrcFunction>(dlsym(library, "crc32_gzip_refl"));
    return CrcChoice{loaded, loaded ? loaded : &ZlibCrc32};
  }();
  return choice;
}

uint32_t Pair(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

#if defined(__SSE2__)
uint32_t LowHalf(__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(v)); }
#endif

// The sums of the low and of the high halves of weight × pair over `count`
// pairs, the weights counting up from `weight`. Four pairs at a time where
// the processor has two-lane 32 × 32 → 64-bit multiplies.
struct Halves {
  uint32_t low = 0, high = 0;
};
Halves WeighedSums(const uint8_t* p, uint64_t count, uint32_t weight) {
  Halves sums;
  uint64_t i = 0;
#if defined(__SSE2__)
  __m128i weights = _mm_setr_epi32(static_cast<int>(weight), static_cast<int>(weight + 1), static_cast<int>(weight + 2),
                                   static_cast<int>(weight + 3));
  const __m128i four = _mm_set1_epi32(4);
  // 64-bit lanes: the low halves' sum is the low 32 bits of the products'.
  __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4, p += 16) {
    const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i even = _mm_mul_epu32(pairs, weights);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(pairs, 32), _mm_srli_epi64(weights, 32));
    low = _mm_add_epi64(low, _mm_add_epi64(even, odd));
    high = _mm_add_epi64(high, _mm_add_epi64(_mm_srli_epi64(even, 32), _mm_srli_epi64(odd, 32)));
    weights = _mm_add_epi32(weights, four);
  }
  sums.low = LowHalf(low) + LowHalf(_mm_unpackhi_epi64(low, low));
  sums.high = LowHalf(high) + LowHalf(_mm_unpackhi_epi64(high, high));
  weight += static_cast<uint32_t>(i);
#endif
  for (; i < count; ++i, p += 4, ++weight) {
    const uint64_t product = static_cast<uint64_t>(weight) * Pair(p);
    sums.low += static_cast<uint32_t>(product);
    sums.high += static_cast<uint32_t>(product >> 32);
  }
  return sums;
}

}  // namespace

CopyChecksums::CopyChecksums(uint64_t pairs, bool firstTrack, bool lastTrack)
    : crc_(0),
      from_(firstTrack ? kSkippedPairs : 1),
      to_(lastTrack ? (pairs > kSkippedPairs ? pairs - kSkippedPairs : 0) : pairs) {}

bool UseFastCrc(bool fast) {
  CrcChoice& choice = Crc();
  if (fast && !choice.loaded) return false;
  choice.chosen = fast ? choice.loaded : &ZlibCrc32;
  return true;
}

void CopyChecksums::Add(std::span<const uint8_t> bytes) {
  std::thread crcThread;
  const CrcFunction crc = Crc().chosen;
  if (bytes.size() >= kParallelBytes)
    crcThread = std::thread([this, bytes, crc] { crc_ = crc(crc_, bytes.data(), bytes.size()); });
  else
    crc_ = crc(crc_, bytes.data(), bytes.size());
  AddToSums(bytes);
  if (crcThread.joinable()) crcThread.join();
}

void CopyChecksums::AddToSums(std::span<const uint8_t> bytes) {
  size_t at = 0;
  while (partialBytes_ > 0 && partialBytes_ < 4 && at < bytes.size()) partial_[partialBytes_++] = bytes[at++];
  if (partialBytes_ == 4) {
    AddPairs(partial_, 1);
    partialBytes_ = 0;
  }
  const size_t whole = (bytes.size() - at) / 4;
  AddPairs(bytes.data() + at, whole);
  at += whole * 4;
  while (at < bytes.size()) partial_[partialBytes_++] = bytes[at++];
}

// Each pair is one 32-bit word, left sample in the low half, weighed by
// its position: v1 sums the products modulo 2^32, v2 adds both halves of
// each 64-bit product.
void CopyChecksums::AddPairs(const uint8_t* pairs, uint64_t count) {
  const uint64_t first = std::max(position_, from_);
  const uint64_t end = std::min(position_ + count, to_ + 1);
  if (first < end) {
    const Halves sums = WeighedSums(pairs + (first - position_) * 4, end - first, static_cast<uint32_t>(first));
    v1_ += sums.low;
    v2_ += sums.low + sums.high;
  }
  position_ += count;
}

}  // namespace cli
