/*
 * Checks how raw CD audio, 16-bit stereo pairs with the low byte first, becomes samples of a
 * chosen rate, width and channel mode. Pairs and Words build input and expected bytes in that
 * layout, and Convert runs ConvertSamples into a fresh vector. The cases cover the channel
 * arithmetic at the limits of the range, the pairs dropped at lower rates and the formats that
 * give no output.
 */
#include <gtest/gtest.h>

#include "trakdisc/sampleconv.h"
#include "trakdisc/trakdisc.h"

namespace {

using trakdisc::ConvertSamples;

std::vector<BYTE> Pairs(std::initializer_list<std::pair<int, int>> pairs) {
  std::vector<BYTE> bytes;
  for (auto [l, r] : pairs)
    for (int v : {l, r}) {
      // The unsigned step makes the shift work on the bit pattern: -2 becomes 0xFFFE and is stored
      // as 0xFE, 0xFF.
      const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
      bytes.push_back(static_cast<BYTE>(s & 0xFF));
      bytes.push_back(static_cast<BYTE>(s >> 8));
    }
  return bytes;
}

std::vector<BYTE> Words(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int v : values) {
    const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
    bytes.push_back(static_cast<BYTE>(s & 0xFF));
    bytes.push_back(static_cast<BYTE>(s >> 8));
  }
  return bytes;
}

std::vector<BYTE> Convert(const std::vector<BYTE>& input, DWORD rate, INT16 bits, INT16 mode) {
  std::vector<BYTE> out;
  ConvertSamples(input, rate, bits, mode, out);
  return out;
}

TEST(SampleConversionTest, EveryModeAndWidthAt44100) {
  const auto input = Pairs({{0x1234, -2}, {-3, 5}, {-32768, 32767}, {100, 100}});
  struct Case {
    INT16 bits;
    INT16 mode;
    std::vector<BYTE> expected;
  };
  // Halving rounds down: -32768 + 32767 = -1 stays -1. The phase mode halves left minus right, and
  // -32768 - 32767 = -65535 needs more than 16 bits before it becomes -32768. Eight-bit output
  // works on the high bytes and adds 128: (18 - 1) >> 1 = 8 gives 136.
  const Case cases[] = {
      {16, Mono, Words({(0x1234 - 2) >> 1, 1, -1, 100})},
      {16, MonoPhase, Words({(0x1234 + 2) >> 1, -4, -32768, 0})},
      {16, Left, Words({0x1234, -3, -32768, 100})},
      {16, Right, Words({-2, 5, 32767, 100})},
      {16, Stereo, input},
      // High bytes: 0x12 and -1, -1 and 0, -128 and 127, 0 and 0.
      {8, Mono, {136, 127, 127, 128}},
      {8, MonoPhase, {137, 127, 0, 128}},
      {8, Left, {146, 127, 0, 128}},
      {8, Right, {127, 128, 255, 128}},
      {8, Stereo, {146, 127, 127, 128, 0, 255, 128, 128}},
      {12, Stereo, {}},
      {16, 5, {}},
      {8, -1, {}},
  };
  // An unsupported width or mode leaves the output empty.
  for (const Case& c : cases)
    EXPECT_EQ(Convert(input, 44100, c.bits, c.mode), c.expected) << c.bits << " bits, mode " << c.mode;
}

TEST(SampleConversionTest, LowerRatesKeepEverySecondOrFourthPair) {
  std::vector<BYTE> input;
  for (int i = 0; i < 10; ++i) {
    // The left high byte equals i, so each 8-bit result is 128 + i and names the pair it came
    // from.
    auto pair = Pairs({{i * 256, -i * 256}});
    input.insert(input.end(), pair.begin(), pair.end());
  }
  EXPECT_EQ(Convert(input, 22050, 8, Left), (std::vector<BYTE>{128, 130, 132, 134, 136}));
  // Pairs 0, 4 and 8 are kept; the last group has just two pairs and still gives a sample.
  EXPECT_EQ(Convert(input, 11025, 8, Left), (std::vector<BYTE>{128, 132, 136}));
  EXPECT_EQ(Convert(input, 32000, 8, Left), Convert(input, 22050, 8, Left)) << "other rates step like 22050";
  EXPECT_EQ(Convert(input, 11025, 16, Stereo), Words({0, 0, 1024, -1024, 2048, -2048}));
}

TEST(SampleConversionTest, IdenticalChannelsInMonoPhaseAreSilence) {
  const auto input = Pairs({{1234, 1234}, {-77, -77}, {32767, 32767}});
  EXPECT_EQ(Convert(input, 44100, 16, MonoPhase), Words({0, 0, 0}));
  // A difference of 0 is stored as 128, the midpoint of unsigned 8-bit audio.
  EXPECT_EQ(Convert(input, 44100, 8, MonoPhase), (std::vector<BYTE>{128, 128, 128}));
}

}  // namespace
