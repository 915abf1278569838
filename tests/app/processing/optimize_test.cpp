// Volume optimization on the current wave: the 8-bit rule, the 16-bit rule,
// the formats left alone, and the cursor put back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/user.h"
#include "processing/optimize.h"
#include "wave/current_wave.h"

namespace {

using Bytes = std::vector<BYTE>;

// Packs each value as two bytes, low byte first, the order 16-bit PCM uses: -2000 is 0xF830 in
// two's complement and becomes 0x30, 0xF8.
Bytes Le16(std::initializer_list<int> samples) {
  Bytes bytes;
  for (int s : samples) {
    bytes.push_back(static_cast<BYTE>(s & 0xFF));
    bytes.push_back(static_cast<BYTE>((s >> 8) & 0xFF));
  }
  return bytes;
}

// OptimizeVolume takes no arguments and works on the global CurrentWave, so each test points that
// record at its own bytes through Hold and then reads the result from the same vector.
class OptimizeTest : public testing::Test {
 protected:
  // The wait cursor goes to a screen of the test's own.
  void SetUp() override { platform::UseHeadlessDisplay(); }
  // The current wave pointing at samples held by the test.
  void Hold(Bytes& samples, WORD blockAlign, WORD channels) {
    // CurrentWave keeps only a pointer to the format, so it lives in the fixture and outlasts this
    // call; the caller's vector must likewise stay alive and unresized.
    format = PCMWAVEFORMAT{};
    format.wf.wFormatTag = WAVE_FORMAT_PCM;
    format.wf.nChannels = channels;
    format.wf.nSamplesPerSec = 22050;
    format.wf.nBlockAlign = blockAlign;
    // Four bytes over two channels give 16 bits, over one channel 32. With no channels the
    // division is skipped and 8 is used.
    format.wBitsPerSample = static_cast<WORD>(channels ? blockAlign / channels * 8 : 8);
    CurrentWave = WaveRecord{};
    CurrentWave.samples = samples.data();
    // The length is in bytes, not in samples or blocks.
    CurrentWave.sampleLength = static_cast<DWORD>(samples.size());
    CurrentWave.format = &format;
    CurrentWave.formatLength = sizeof format;
    CurrentWave.loaded = 1;
  }
  // The test body's vector is already gone here, so the record is cleared to leave no dangling
  // pointer for the next test.
  void TearDown() override { CurrentWave = WaveRecord{}; }

  PCMWAVEFORMAT format{};
};

TEST_F(OptimizeTest, ScalesQuietSoundsToFullLevel) {
  struct Case {
    const char* name;
    WORD blockAlign, channels;
    Bytes input, expected;
  };
  // Both depths leave a sound alone from 15/16 of full scale: 120 of 128, 30720 of 32768. Just
  // below, 1000 at peak 30719 gives 1066.7, cut to 1066, while the peak itself reaches 32768 and
  // is limited to 32767.
  const Case cases[] = {
      // Peak 32: times four around 128; 160 reaches 256 and is limited to 255.
      {"8-bit, 96..160", 1, 1, {96, 112, 128, 144, 160}, {0, 64, 128, 192, 255}},
      {"8-bit, peak 120 is loud enough", 1, 1, {8, 128, 200}, {8, 128, 200}},
      // 128/119 with truncation toward zero: -28 -> -30, 22 -> 23.
      {"8-bit, peak 119", 1, 1, {9, 100, 128, 150, 247}, {0, 98, 128, 151, 255}},
      {"8-bit silence", 1, 1, Bytes(64, 128), Bytes(64, 128)},
      {"8-bit stereo shares one peak", 2, 2, {120, 136, 124, 132}, {0, 255, 64, 192}},
      {"four bytes a sample", 4, 1, {120, 136, 124, 132}, {120, 136, 124, 132}},
      {"no channels", 1, 0, {120, 136}, {120, 136}},
      // 16-bit: peak 2000 -> times 32768/2000.
      {"16-bit mono", 2, 1, Le16({1000, -2000, 0, 500}), Le16({16384, -32768, 0, 8192})},
      {"16-bit stereo", 4, 2, Le16({1000, -2000, 0, 500}), Le16({16384, -32768, 0, 8192})},
      {"16-bit, peak 30720 is loud enough", 2, 1, Le16({30720, -5, 7}), Le16({30720, -5, 7})},
      {"16-bit, peak 30719", 2, 1, Le16({30719, -30719, 1000, -1000}), Le16({32767, -32768, 1066, -1066})},
      {"16-bit, -32768 alone is full scale", 2, 1, Le16({-32768, 3}), Le16({-32768, 3})},
      {"16-bit silence", 2, 1, Le16({0, 0, 0}), Le16({0, 0, 0})},
      {"16-bit, an odd last byte stays", 2, 1, [] {
         Bytes b = Le16({100, -50});
         b.push_back(0x77);
         return b;
       }(),
       [] {
         // Peak 100 scales by 327.68: 100 reaches 32768 and is limited, -50 gives -16384.
         Bytes b = Le16({32767, -16384});
         b.push_back(0x77);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes samples = c.input;
    Hold(samples, c.blockAlign, c.channels);
    OptimizeVolume();
    EXPECT_EQ(samples, c.expected);
  }
}

TEST_F(OptimizeTest, NothingLoadedNothingDone) {
  Bytes samples = {100, 150};
  Hold(samples, 1, 1);
  // At peak 28 these bytes would be scaled if the flag were set.
  CurrentWave.loaded = 0;
  OptimizeVolume();
  EXPECT_EQ(samples, (Bytes{100, 150}));
}

TEST_F(OptimizeTest, TheCursorIsPutBack) {
  const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  SetCursor(arrow);
  Bytes samples = {100, 150, 128};
  Hold(samples, 1, 1);
  OptimizeVolume();
  EXPECT_EQ(SetCursor(arrow), arrow);  // the cursor in place is the one from before
  // Shows that the cursor check covered a run that really scaled the sound.
  EXPECT_NE(samples, (Bytes{100, 150, 128}));
}

}  // namespace
