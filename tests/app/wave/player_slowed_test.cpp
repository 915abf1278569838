// Slowed playback: the selection stretched in memory by the time expansion
// engine, kept while nothing it was made from changes, and played by the
// player bar on the null sound device in virtual time.
#include <cmath>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "processing/slowed_playback.h"
#include "processing/timeexpand.h"
#include "settings/settings.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/status_bar.h"
#include "shell_fixture.h"
#include "wave/current_wave.h"
#include "wave/playback.h"

namespace {

using morvelo::test::ShellTest;

// A sound that gives the block matching something to find: two tones and
// a little noise, the same bytes on every run.
std::vector<uint8_t> Music(size_t samples) {
  std::vector<uint8_t> out(samples);
  uint32_t noise = 12345;
  for (size_t i = 0; i < samples; ++i) {
    noise = noise * 1103515245u + 12345u;
    const double t = static_cast<double>(i) / 22050.0;
    const double v = 60 * std::sin(2 * 3.14159265 * 330 * t) + 30 * std::sin(2 * 3.14159265 * 97 * t) +
                     static_cast<double>((noise >> 16) % 17) - 8;
    out[i] = static_cast<uint8_t>(128 + static_cast<int>(v));
  }
  return out;
}

class SlowedPlayback : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    platform::wave::ChooseOutput(platform::wave::Output::Null);
    player = PlayerState{0, 0, 2000, 0, 0};
    playbackSpeed = 100;
    settings.timeExpandQuality = 0;
    OpenMain();
    ASSERT_NE(playerBar, 0);
  }
  void TearDown() override {
    StopPlayback();
    RunUntilIdle();
    FinishPlayback();
    ReleaseSlowedSelection();
    playbackSpeed = 100;
    SetStatusLine(nullptr);
    platform::wave::ChooseOutput(platform::wave::Output::Settings);
    ShellTest::TearDown();
  }

  void Load(const std::vector<uint8_t>& samples, int channels = 1, int bits = 8) {
    const std::string path = WriteWave("s.wav", channels, bits, 22050, samples);
    ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);
    soundLoaded = 1;
  }
  void Select(DWORD start, DWORD end) {
    CurrentWave.selectionStart = start;
    CurrentWave.selectionEnd = end;
  }
  void Play() {
    SendMessage(playerBar, WM_COMMAND, IDC_PLAYER_PLAY, 0);
    RunUntilIdle();
  }
  void Stop() {
    SendMessage(playerBar, WM_COMMAND, IDC_PLAYER_STOP, 0);
    RunUntilIdle();
  }
  bool Busy() { return PlaybackPosition() != -1; }
  template <typename Done>
  DWORD RunUntil(Done done, DWORD limit = 20000) {
    const DWORD start = Now();
    while (!done() && Now() - start < limit) RunFor(10);
    return Now() - start;
  }
  std::string TimeText() {
    char text[64];
    GetDlgItemText(playerBar, IDC_PLAYER_TIME, text, sizeof text);
    return text;
  }

  // What Time Expand writes for a file holding exactly these bytes: the
  // data after its 44-byte header.
  std::vector<uint8_t> ExpandedOnDisk(const std::vector<uint8_t>& bytes, INT16 ratio) {
    const std::string in = WriteWave("selection.wav", 1, 8, 22050, bytes);
    const std::string out = Path("expanded.wav");
    EXPECT_EQ(TimeExpandFile(0, out.c_str(), in.c_str(), ratio), 1);
    const std::vector<uint8_t> file = morvelo::test::ReadFileBytes(out);
    return file.size() > 44 ? std::vector<uint8_t>(file.begin() + 44, file.end()) : std::vector<uint8_t>{};
  }
};

TEST_F(SlowedPlayback, TheSlowedSelectionIsTimeExpandOfTheSelectedBytes) {
  const std::vector<uint8_t> sound = Music(40000);
  Load(sound);
  const struct {
    INT16 speed;
    UINT mode;
    DWORD start, end;
  } cases[] = {
      {125, 0, 2345, 27000}, {200, 0, 0, 40000}, {300, 3, 1001, 39999},
      {400, 6, 5000, 6001},  {150, 4, 100, 30100}, {200, 8, 7, 9000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " % in mode " << c.mode << ", " << c.start << "-" << c.end);
    SelectQualityMode(c.mode);
    Select(c.start, c.end);
    const SlowedChoice choice = ChooseWaveToPlay(mainWindow, &CurrentWave, c.speed, QualityModeFrameLength(c.mode));
    ASSERT_NE(choice.wave, nullptr);
    ASSERT_NE(choice.wave, &CurrentWave);
    EXPECT_EQ(choice.statusLine, nullptr);
    const std::vector<uint8_t> expected =
        ExpandedOnDisk(std::vector<uint8_t>(sound.begin() + c.start, sound.begin() + c.end), c.speed);
    ASSERT_EQ(choice.wave->selectionEnd - choice.wave->selectionStart, expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), choice.wave->samples + choice.wave->selectionStart));
    EXPECT_EQ(choice.wave->format->wf.nSamplesPerSec, 22050u);
  }
  // The sound itself is as it was, and nothing was written beside it.
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), CurrentWave.samples));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SlowedPlayback, CycleAt200RestartsAfterThePauseWithTheKeptCopy) {
  Load(Music(22050));  // one second
  playbackSpeed = 200;
  const DWORD before = SlowedExpansionCount();
  const DWORD started = Now();
  Play();
  ASSERT_TRUE(Busy());
  EXPECT_EQ(SlowedExpansionCount(), before + 1);
  RunUntil([&] { return !Busy(); });
  // About twice the selection's length went to the device (the engine
  // leaves out what follows its last block: up to 2N bytes of the input).
  const DWORD played = Now() - started;
  EXPECT_GE(played, 1800u);
  EXPECT_LE(played, 2100u);
  const DWORD waited = RunUntil([&] { return Busy(); }, 4000);
  ASSERT_TRUE(Busy()) << "no restart";
  EXPECT_GE(waited, 1990u);
  EXPECT_EQ(SlowedExpansionCount(), before + 1) << "the restart expanded again";
  EXPECT_EQ(player.playing, 1);
  Stop();
  EXPECT_EQ(player.playing, 0);
  RunUntilIdle();
  EXPECT_FALSE(Busy());
}

TEST_F(SlowedPlayback, ChangingWhatTheCopyWasMadeFromDropsIt) {
  Load(Music(30000));
  Select(1000, 20000);
  playbackSpeed = 200;
  const DWORD first = SlowedExpansionCount();
  const auto playAndStop = [&] {
    Play();
    Stop();
    return SlowedExpansionCount() - first;
  };
  EXPECT_EQ(playAndStop(), 1u);
  EXPECT_EQ(playAndStop(), 1u) << "nothing changed";
  Select(1000, 20001);
  EXPECT_EQ(playAndStop(), 2u) << "the selection";
  playbackSpeed = 300;
  EXPECT_EQ(playAndStop(), 3u) << "the speed";
  settings.timeExpandQuality = 3;
  EXPECT_EQ(playAndStop(), 4u) << "the quality mode";
  CurrentWave.samples[5000] ^= 0x40;  // as the filter changes the sound in place
  EXPECT_EQ(playAndStop(), 5u) << "the selected bytes";
  CurrentWave.samples[25000] ^= 0x40;  // outside the selection
  EXPECT_EQ(playAndStop(), 5u);
  playbackSpeed = 100;
  EXPECT_EQ(playAndStop(), 5u) << "100 % plays the sound itself";
}

TEST_F(SlowedPlayback, ATooShortSelectionPlaysAtNormalSpeedWithAStatusLine) {
  Load(Music(22050));
  playbackSpeed = 200;
  const DWORD before = SlowedExpansionCount();
  const struct {
    DWORD length;
    bool slowed;
  } cases[] = {{10, false}, {2000, false}, {2001, true}};  // mode 0: the first block reads 2000 bytes
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    Select(100, 100 + c.length);
    const SlowedChoice choice = ChooseWaveToPlay(mainWindow, &CurrentWave, 200, 1000);
    EXPECT_EQ(choice.wave == &CurrentWave, !c.slowed);
    EXPECT_STREQ(choice.statusLine ? choice.statusLine : "", c.slowed ? "" : kTooShortToSlow);
  }
  Select(100, 110);
  const DWORD started = Now();
  Play();
  EXPECT_STREQ(StatusLine(), kTooShortToSlow);
  EXPECT_EQ(playbackHeader->dwBufferLength, 10u);
  RunUntil([&] { return !Busy(); });
  EXPECT_LE(Now() - started, 60u);
  Stop();
  // A selection long enough is slowed again, and the line goes.
  Select(0, 22050);
  Play();
  EXPECT_STREQ(StatusLine(), "");
  EXPECT_GT(playbackHeader->dwBufferLength, 40000u);
  EXPECT_EQ(SlowedExpansionCount(), before + 2);
}

TEST_F(SlowedPlayback, OtherFormatsPlayAtNormalSpeedWithAStatusLine) {
  Load(Music(44100), 1, 16);
  Boxes();  // the load's information box is not this test's
  playbackSpeed = 200;
  const DWORD before = SlowedExpansionCount();
  Play();
  EXPECT_STREQ(StatusLine(), kOnlyMonoSlowed);
  EXPECT_EQ(playbackHeader->dwBufferLength, 44100u);
  EXPECT_EQ(SlowedExpansionCount(), before);
}

TEST_F(SlowedPlayback, AFailedExpansionShowsItsMessageAndPlaysNothing) {
  Load(Music(22050));
  playbackSpeed = 200;
  const size_t boxesBefore = Boxes().size();
  platform::FailNextAllocations(1);
  Play();
  ASSERT_EQ(Boxes().size(), boxesBefore + 1);
  EXPECT_EQ(Boxes().back().text, "Not enough memory for the time expansion.");
  EXPECT_FALSE(Busy());
  EXPECT_EQ(player.playing, 0);
  // Cycle mode does not try again after the pause.
  RunFor(3000);
  EXPECT_EQ(Boxes().size(), boxesBefore + 1);
  EXPECT_FALSE(Busy());
  // The next Play with memory to spare plays.
  Play();
  EXPECT_TRUE(Busy());
}

TEST_F(SlowedPlayback, TheTimeAndTheCursorFollowTheSelectionAtTheSlowedPace) {
  Load(Music(66150));  // three seconds
  playbackSpeed = 200;
  ShowPlaybackSpeed();
  EXPECT_EQ(TimeText(), "- x2.0");
  Play();
  // Two seconds into the slowed play are one second into the selection.
  RunUntil([&] { return PlaybackPosition() >= 44100; });
  RunFor(100);
  const std::string shown = TimeText();
  EXPECT_TRUE(shown == "1.0 x2.0" || shown == "1.1 x2.0") << shown;
  const LONG p = SelectionPosition(PlaybackPosition());
  EXPECT_NEAR(p, PlaybackPosition() / 2, 600);
  // The end of the slowed play is the end of the selection.
  EXPECT_EQ(SelectionPosition(1 << 30), 66150);
}

TEST(PlaybackSpeedTexts, TheStretchAsAFactor) {
  const struct {
    INT16 speed;
    const char* text;
  } cases[] = {{100, ""}, {125, "x1.25"}, {150, "x1.5"}, {200, "x2.0"}, {300, "x3.0"}, {400, "x4.0"}};
  for (const auto& c : cases) {
    char text[16];
    FormatPlaybackSpeed(c.speed, text);
    EXPECT_STREQ(text, c.text) << c.speed;
  }
}

}  // namespace
