#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "trakdisc/riffhead.h"

namespace {

TEST(RiffHeader, FieldsForCommonFormats) {
  struct Case {
    LONG length;
    INT16 channels;
    LONG rate;
    INT16 bits;
    DWORD bytesPerSecond;
    WORD blockAlign;
  } cases[] = {
      {44 + 11025, 1, 11025, 8, 11025, 1},
      {44 + 1000, 2, 44100, 16, 176400, 4},
      {44 + 7, 2, 22050, 8, 44100, 2},
      {44, 1, 22050, 16, 44100, 2},
  };
  for (const auto& c : cases) {
    RiffWaveHeader header;
    std::memset(&header, 0xCC, sizeof header);  // every byte must be written
    INITRIFFHEAD(&header, c.length, c.channels, c.rate, c.bits);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
    EXPECT_EQ(std::memcmp(bytes, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(std::memcmp(bytes + 36, "data", 4), 0);
    EXPECT_EQ(header.riffSize, static_cast<DWORD>(c.length - 8));
    EXPECT_EQ(header.dataSize, static_cast<DWORD>(c.length - 44));
    EXPECT_EQ(header.fmtSizeLow, 16);
    EXPECT_EQ(header.fmtSizeHigh, 0);
    EXPECT_EQ(header.formatTag, 1);
    EXPECT_EQ(header.channels, c.channels);
    EXPECT_EQ(header.samplesPerSec, static_cast<DWORD>(c.rate));
    EXPECT_EQ(header.avgBytesPerSec, c.bytesPerSecond);
    EXPECT_EQ(header.blockAlign, c.blockAlign);
    EXPECT_EQ(header.bitsPerSample, c.bits);
  }
}

// Rates and lengths from a file's header can be anything: the products wrap
// around in 32 bits as the original's signed arithmetic did, and the
// division by 8 is the signed one of the wrapped product.
TEST(RiffHeader, LargeRatesAndLengthsWrapAroundAsTheOriginal) {
  struct Case {
    LONG length;
    INT16 channels;
    LONG rate;
    INT16 bits;
    DWORD bytesPerSecond;
    DWORD riffSize;
  } cases[] = {
      {44, 1, 268435456, 8, 0xF0000000u, 36},              // 8 x 2^28 is INT_MIN
      {44, 1, 268435456, 16, 0, 36},                        // 2^32 wraps to 0
      {44, 2, 200000000, 16, 4021225472u, 36},              // negative, / 8 toward zero, x 2
      {44, 32767, 44100, 16, 2890049400u, 36},              // the channel product wraps
      {INT32_MIN, 1, -8, -1, 1, 0x7FFFFFF8u},               // a length below 8
      {3, -1, INT32_MAX, 8, 1, 0xFFFFFFFBu},                // -8 / 8 x -1
  };
  for (const auto& c : cases) {
    RiffWaveHeader header;
    INITRIFFHEAD(&header, c.length, c.channels, c.rate, c.bits);
    EXPECT_EQ(header.avgBytesPerSec, c.bytesPerSecond) << c.rate << " x " << c.bits;
    EXPECT_EQ(header.riffSize, c.riffSize);
    EXPECT_EQ(header.dataSize, c.riffSize - 36);
  }
}

TEST(RiffHeader, SecondCallLeavesOnlyTheSecondLength) {
  RiffWaveHeader header;
  INITRIFFHEAD(&header, 1000, 1, 22050, 8);
  INITRIFFHEAD(&header, 500, 1, 22050, 8);
  EXPECT_EQ(header.riffSize, 492u);
  EXPECT_EQ(header.dataSize, 456u);
}

}  // namespace
