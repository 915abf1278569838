// The checksums of a CD copy against a plain computation of their
// definitions: the CRC-32 bit by bit, the AccurateRip sums pair by pair
// with 64-bit products, over inputs of every length that matters handed
// over in pieces of every kind.
#include "cd_checksums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "disc_image.h"

namespace {

using morvelo::test::BitwiseCrc32;

constexpr uint64_t kSkipped = 5 * 588;

struct Sums {
  uint32_t v1 = 0, v2 = 0;
};

// Pair i (from 1) counts when first ≤ i ≤ last; a trailing partial pair
// never counts.
Sums PlainAccurateRip(const std::vector<uint8_t>& bytes, bool firstTrack, bool lastTrack) {
  const uint64_t pairs = bytes.size() / 4;
  const uint64_t first = firstTrack ? kSkipped : 1;
  const uint64_t last = lastTrack ? (pairs > kSkipped ? pairs - kSkipped : 0) : pairs;
  Sums sums;
  for (uint64_t i = 1; i <= pairs; ++i) {
    if (i < first || i > last) continue;
    const uint8_t* p = &bytes[(i - 1) * 4];
    const uint64_t pair = p[0] + (p[1] << 8) + (p[2] << 16) + (static_cast<uint64_t>(p[3]) << 24);
    const uint64_t product = (i & 0xFFFFFFFF) * pair;
    sums.v1 = static_cast<uint32_t>(sums.v1 + product);
    sums.v2 = static_cast<uint32_t>(sums.v2 + (product & 0xFFFFFFFF) + (product >> 32));
  }
  return sums;
}

// Loud and varied, with runs of full-scale words whose products carry.
std::vector<uint8_t> Audio(size_t bytes, uint32_t seed) {
  std::vector<uint8_t> out(bytes);
  uint32_t x = seed;
  for (size_t i = 0; i < bytes; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = (i / 4096) % 3 == 1 ? 0xFF : static_cast<uint8_t>(x >> 24);
  }
  return out;
}

TEST(CopyChecksumsTest, MatchThePlainDefinitionsHoweverTheBytesArrive) {
  struct Case {
    size_t bytes;
    bool firstTrack, lastTrack;
    std::vector<size_t> pieces;  // sizes handed over in turn, the last repeated
  };
  const std::vector<Case> cases = {
      {0, false, false, {1}},
      {3, true, true, {1}},
      {4, false, false, {4}},
      {4 * 17 + 2, false, false, {5}},
      {4 * kSkipped, true, false, {4 * kSkipped}},
      {4 * (2 * kSkipped + 7), true, true, {3, 4093}},
      {4 * 588 * 75, false, true, {4 * 588, 1}},
      {4 * 588 * 75 + 1, true, true, {7, 4 * 588 * 75}},
      // Big enough for the pieces summed on two threads, split at odd bytes.
      {9 * 1024 * 1024 + 6, true, true, {9 * 1024 * 1024 + 6}},
      {9 * 1024 * 1024 + 6, false, true, {4 * 1024 * 1024 + 1, 5 * 1024 * 1024 + 3}},
  };
  // ISA-L's CRC where it loads (a machine with the tool's packages has it),
  // and zlib's, which stands in for it.
  ASSERT_TRUE(cli::UseFastCrc(true)) << "ISA-L did not load";
  for (const bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "ISA-L" : "zlib");
    cli::UseFastCrc(fast);
    for (const Case& c : cases) {
      const auto data = Audio(c.bytes, static_cast<uint32_t>(c.bytes) + 1);
      cli::CopyChecksums sums(c.bytes / 4, c.firstTrack, c.lastTrack);
      size_t at = 0;
      for (size_t k = 0; at < data.size(); ++k) {
        const size_t n = std::min(c.pieces[std::min(k, c.pieces.size() - 1)], data.size() - at);
        sums.Add(std::span<const uint8_t>(data.data() + at, n));
        at += n;
      }
      const Sums plain = PlainAccurateRip(data, c.firstTrack, c.lastTrack);
      EXPECT_EQ(sums.Crc32(), BitwiseCrc32(data)) << c.bytes << " bytes";
      EXPECT_EQ(sums.AccurateRipV1(), plain.v1) << c.bytes << " bytes";
      EXPECT_EQ(sums.AccurateRipV2(), plain.v2) << c.bytes << " bytes";
    }
  }
  cli::UseFastCrc(true);
}

TEST(CopyChecksumsTest, KnownValues) {
  // The CRC-32 check value, and one full-scale pair weighed by 3.
  cli::CopyChecksums digits(2, false, false);
  const std::string text = "123456789";
  digits.Add(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  EXPECT_EQ(digits.Crc32(), 0xCBF43926u);

  cli::CopyChecksums loud(3, false, false);
  const std::vector<uint8_t> pairs = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  loud.Add(pairs);
  // 3 × 0xFFFFFFFF = 0x2_FFFFFFFD: v1 keeps the low half, v2 adds the high.
  EXPECT_EQ(loud.AccurateRipV1(), 0xFFFFFFFDu);
  EXPECT_EQ(loud.AccurateRipV2(), 0xFFFFFFFFu);
}

}  // namespace
