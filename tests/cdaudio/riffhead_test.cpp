#include <gtest/gtest.h>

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

TEST(RiffHeader, SecondCallLeavesOnlyTheSecondLength) {
  RiffWaveHeader header;
  INITRIFFHEAD(&header, 1000, 1, 22050, 8);
  INITRIFFHEAD(&header, 500, 1, 22050, 8);
  EXPECT_EQ(header.riffSize, 492u);
  EXPECT_EQ(header.dataSize, 456u);
}

}  // namespace
