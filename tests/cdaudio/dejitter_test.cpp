#include <gtest/gtest.h>

#include <array>

#include "disc_image.h"
#include "trakdisc/dejitter.h"

namespace {

using trakdisc::DEJITTER_NOT_FOUND;
using trakdisc::FindOverlapOffset;
using trakdisc::kOverlapBytes;

constexpr size_t kBlock = 26 * 2352;

// A read of 26 frames of `audio` starting `pairs` pairs after `frame`.
std::vector<BYTE> ReadAt(const std::vector<uint8_t>& audio, int frame, int pairs) {
  const int64_t at = static_cast<int64_t>(frame) * 2352 + pairs * 4;
  return std::vector<BYTE>(audio.begin() + at, audio.begin() + at + kBlock);
}

std::array<BYTE, kOverlapBytes> ReferenceAt(const std::vector<uint8_t>& audio, int frame) {
  std::array<BYTE, kOverlapBytes> reference;
  std::copy_n(audio.begin() + static_cast<int64_t>(frame) * 2352, kOverlapBytes, reference.begin());
  return reference;
}

TEST(OverlapSearchTest, OffsetIsTheShiftOfTheRead) {
  const auto audio = morvelo::test::MusicLikeAudio(60, 4);
  const auto reference = ReferenceAt(audio, 20);
  struct Case {
    int pairs;  // how far the read starts after the reference
    LONG offset;
  };
  const Case cases[] = {{0, 0}, {-10, 40}, {10, -40}, {-587, 2348}, {587, -2348}, {-588, DEJITTER_NOT_FOUND},
                        {588, DEJITTER_NOT_FOUND}, {-290, 1160}, {290, -1160}};
  for (const Case& c : cases)
    EXPECT_EQ(FindOverlapOffset(ReadAt(audio, 20, c.pairs), reference), c.offset) << c.pairs << " pairs";
}

TEST(OverlapSearchTest, SilenceMatchesAtOnce) {
  std::array<BYTE, kOverlapBytes> silence{};
  std::vector<BYTE> buffer(kBlock, 0);
  EXPECT_EQ(FindOverlapOffset(buffer, silence), 0);
}

TEST(OverlapSearchTest, ProbeInSilenceNeedsTheWholeOverlapToAgree) {
  // The reference: 300 pairs of silence, then music. The read started 50
  // pairs late, so its first 250 pairs are silence: the probe alone (147
  // silent pairs) already matches at offset 0 and at small negative ones.
  std::vector<uint8_t> audio(30 * 2352, 0);
  const auto music = morvelo::test::MusicLikeAudio(30, 8);
  std::copy(music.begin() + 300 * 4, music.end(), audio.begin() + 300 * 4);
  const auto reference = ReferenceAt(audio, 0);
  std::vector<BYTE> late(audio.begin() + 50 * 4, audio.begin() + 50 * 4 + kBlock);
  EXPECT_EQ(FindOverlapOffset(late, reference), -200);

  std::vector<BYTE> early(kBlock, 0);
  std::copy(audio.begin(), audio.begin() + kBlock - 120 * 4, early.begin() + 120 * 4);
  EXPECT_EQ(FindOverlapOffset(early, reference), 480);
}

TEST(OverlapSearchTest, ShortBuffersAreComparedAsFarAsTheyReach) {
  const auto audio = morvelo::test::MusicLikeAudio(10, 2);
  const auto reference = ReferenceAt(audio, 1);
  std::vector<BYTE> three(audio.begin() + 2352 - 400, audio.begin() + 2352 - 400 + 3 * 2352);
  EXPECT_EQ(FindOverlapOffset(three, reference), 400);
  std::vector<BYTE> tiny(audio.begin() + 2352, audio.begin() + 2352 + 100);
  EXPECT_EQ(FindOverlapOffset(tiny, reference), DEJITTER_NOT_FOUND);
}

}  // namespace
