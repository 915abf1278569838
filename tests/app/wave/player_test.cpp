// The player bar inside the main window on the headless display, playing
// on the null sound device in virtual time.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/mmsystem.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell_fixture.h"
#include "velkat10/velkat10.h"
#include "wave/current_wave.h"
#include "wave/playback.h"

namespace {

using morvelo::test::ShellTest;

// Clicks the bar's buttons at their place on the screen, moves the virtual clock on in small
// steps, and compares the texts, the pressed look of the buttons and the playback position with
// what should have happened by then. A test loads its sound before it presses Play, and the
// sound's length in bytes divided by 22050 gives its playing time in seconds. The player state is
// global and is set afresh for each test. The two groups of text tests need no window and call the
// formatting functions directly.
class PlayerBar : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    platform::wave::ChooseOutput(platform::wave::Output::Null);
    player = PlayerState{0, 0, 2000, 0, 0};
    OpenMain();
    ASSERT_NE(playerBar, 0);
  }
  void TearDown() override {
    // Stopping can leave messages in the queue; they are handled before FinishPlayback, while the
    // window that receives them still exists.
    StopPlayback();
    RunUntilIdle();
    FinishPlayback();
    platform::wave::ChooseOutput(platform::wave::Output::Settings);
    ShellTest::TearDown();
  }

  // A silent 8-bit mono sound of `samples` bytes at 22050 Hz, loaded as
  // the current wave.
  void Load(size_t samples) {
    const std::string path = WriteWave("s.wav", 1, 8, 22050, std::vector<uint8_t>(samples, 128));
    ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);
    // The loader is called directly here, so the shell's own flag for a loaded sound has to be set
    // by hand.
    soundLoaded = 1;
  }
  void Press(int id) {
    // The point is 10 pixels inside the control, converted to screen coordinates, so the click
    // finds its button as a user's would.
    const POINT at = OnScreen(GetDlgItem(playerBar, id), 10, 10);
    Click(at.x, at.y);
    RunUntilIdle();
  }
  std::string Text(int id) {
    char text[64];
    GetDlgItemText(playerBar, id, text, sizeof text);
    return text;
  }
  bool DrawnPressed(int id) { return (GetWindowLong(GetDlgItem(playerBar, id), GWL_STYLE) & BUT_ALWAYSPRESSED) != 0; }
  bool Busy() { return PlaybackPosition() != -1; }
  // Runs in 10-ms steps until `done` holds; the time it took (or `limit`).
  template <typename Done>
  DWORD RunUntil(Done done, DWORD limit = 10000) {
    // Reaching the limit is no failure here: callers that depend on the condition must check it
    // again afterwards. The result can be up to one 10-ms step late, which the bounds in the tests
    // allow for.
    const DWORD start = Now();
    while (!done() && Now() - start < limit) RunFor(10);
    return Now() - start;
  }
};

TEST_F(PlayerBar, ChildrenAndTheirStartingState) {
  const struct {
    int id;
    const char* text;
  } children[] = {{IDC_PLAYER_PLAY, "Play"},   {IDC_PLAYER_STOP, "Stop"}, {IDC_PLAYER_CYCLE, "Cycle"},
                  {IDC_PLAYER_TIME, "-"},      {IDC_PLAYER_PAUSE, "2000"}};
  for (const auto& child : children) {
    SCOPED_TRACE(child.id);
    ASSERT_NE(GetDlgItem(playerBar, child.id), 0);
    EXPECT_EQ(Text(child.id), child.text);
  }
  RECT bar;
  GetClientRect(playerBar, &bar);
  EXPECT_EQ(bar.bottom, PLAYER_BAR_HEIGHT);
  EXPECT_EQ(GetWindowLong(GetDlgItem(playerBar, IDC_PLAYER_PLAY), GWL_STYLE) & 0x0700, BUTTEXT_OUTPRESS);
}

TEST_F(PlayerBar, CycleCountsThePauseDownAndPlaysAgain) {
  Load(11025);  // half a second
  Press(IDC_PLAYER_PLAY);
  EXPECT_TRUE(Busy());
  EXPECT_TRUE(DrawnPressed(IDC_PLAYER_PLAY));
  EXPECT_FALSE(DrawnPressed(IDC_PLAYER_STOP));
  RunUntil([&] { return !Busy(); });
  ASSERT_FALSE(Busy());
  const DWORD done = Now();

  std::vector<std::string> shown;
  const DWORD waited = RunUntil([&] {
    // Keeps each text once per change. The first entry is therefore still the playing time, and
    // the countdown starts at index 1.
    if (shown.empty() || shown.back() != Text(IDC_PLAYER_TIME)) shown.push_back(Text(IDC_PLAYER_TIME));
    return Busy();
  }, 4000);
  ASSERT_TRUE(Busy()) << "no restart";
  EXPECT_GE(Now() - done, 2000u);
  EXPECT_LE(waited, 2100u);
  ASSERT_GE(shown.size(), 3u);
  // The last time of the play, then the pause from its start.
  EXPECT_TRUE(shown[1] == "[-2.0]" || shown[1] == "[-1.9]") << shown[1];
  // A text that was not shown gives shown.size(), so the later check that "[-0.1]" lies below the
  // size proves it appeared, and with it "[-1.0]" before it.
  const auto at = [&](const std::string& text) { return std::find(shown.begin(), shown.end(), text) - shown.begin(); };
  EXPECT_LT(at("[-1.9]"), at("[-1.8]"));
  EXPECT_LT(at("[-1.0]"), at("[-0.1]"));
  EXPECT_LT(at("[-0.1]"), static_cast<long>(shown.size()));
  EXPECT_EQ(player.playing, 1);
}

TEST_F(PlayerBar, SingleModePlaysOnceAndReleasesPlay) {
  Load(4410);
  Press(IDC_PLAYER_CYCLE);
  EXPECT_EQ(Text(IDC_PLAYER_CYCLE), "Single");
  EXPECT_EQ(player.single, 1);
  Press(IDC_PLAYER_PLAY);
  ASSERT_TRUE(Busy());
  RunUntil([&] { return !Busy(); });
  EXPECT_EQ(player.playing, 0);
  EXPECT_FALSE(DrawnPressed(IDC_PLAYER_PLAY));
  EXPECT_TRUE(DrawnPressed(IDC_PLAYER_STOP));
  // Longer than the pause of 2000 ms, so a restart that should not happen would have come by now.
  RunFor(3000);
  EXPECT_FALSE(Busy());
  Press(IDC_PLAYER_CYCLE);
  EXPECT_EQ(Text(IDC_PLAYER_CYCLE), "Cycle");
}

TEST_F(PlayerBar, ShowsThePlayingTimeInTenths) {
  Load(66150);  // three seconds
  Press(IDC_PLAYER_PLAY);
  RunUntil([&] { return PlaybackPosition() >= 33075; });
  RunFor(100);  // the display is written every other tick
  const std::string shown = Text(IDC_PLAYER_TIME);
  // 33075 samples are 1.5 seconds; after the further 100 ms the text may already be one tenth on.
  EXPECT_TRUE(shown == "1.5" || shown == "1.6") << shown;
}

TEST(PlayerTimeTexts, SecondsAndTenths) {
  // Tenths are cut off, not rounded: 22049 samples at 22050 Hz show "0.9". At 8 Hz, 20 samples
  // last 2.5 seconds but show "2.0", as such a rate has no whole number of samples in a tenth.
  const struct {
    LONG p;
    DWORD rate;
    const char* text;
  } cases[] = {
      {0, 22050, "0.0"},     {33075, 22050, "1.5"}, {22049, 22050, "0.9"}, {44100, 44100, "1.0"},
      {110250, 11025, "10.0"},
      // Rates without tenths (or none at all) must not divide by zero.
      {20, 8, "2.0"},        {20, 0, "0.0"},
  };
  for (const auto& c : cases) {
    char text[32];
    FormatPlayingTime(c.p, c.rate, text);
    EXPECT_STREQ(text, c.text) << c.p << " at " << c.rate;
  }
}

TEST(PlayerTimeTexts, PauseLeft) {
  // Also cut off, so 1999 ms show as 1.9. A wait that is overdue has a negative rest and stays at
  // "[-0.0]".
  const struct {
    LONG r;
    const char* text;
  } cases[] = {{2000, "[-2.0]"}, {1999, "[-1.9]"}, {1900, "[-1.9]"}, {1899, "[-1.8]"},
               {99, "[-0.0]"},   {0, "[-0.0]"},    {-40, "[-0.0]"},  {-900, "[-0.0]"}};
  for (const auto& c : cases) {
    char text[32];
    FormatPauseLeft(c.r, text);
    EXPECT_STREQ(text, c.text) << c.r;
  }
}

TEST_F(PlayerBar, ANegativePauseIsShownPositiveAndEndsTheFirstWaitAtOnce) {
  Load(2205);  // a tenth of a second
  RunFor(1000);  // a clock that has run longer than the pause, as a machine's has
  // Written before Play, so that the first wait already works with the negative value; the second
  // one uses the 500 that replaced it.
  SetDlgItemText(playerBar, IDC_PLAYER_PAUSE, "-500");
  Press(IDC_PLAYER_PLAY);
  RunUntil([&] { return !Busy(); });
  const DWORD first = RunUntil([&] { return Busy(); }, 3000);
  EXPECT_EQ(Text(IDC_PLAYER_PAUSE), "500");
  // Far below 500 ms, which tells an immediate end from a wait of the corrected length.
  EXPECT_LE(first, 120u);
  RunUntil([&] { return !Busy(); });
  const DWORD second = RunUntil([&] { return Busy(); }, 3000);
  EXPECT_EQ(player.pause, 500);
  EXPECT_GE(second, 450u);
  EXPECT_LE(second, 600u);
}

TEST_F(PlayerBar, StopEndsPlayingAndTheCycle) {
  Load(66150);
  Press(IDC_PLAYER_PLAY);
  RunFor(300);
  ASSERT_TRUE(Busy());
  RequestPlayerStop();
  // Until the message loop runs, the state is unchanged; code that requests a stop cannot count on
  // it having happened on return.
  EXPECT_EQ(player.playing, 1) << "the stop is queued, not sent";
  RunUntilIdle();
  RunFor(100);
  EXPECT_EQ(player.playing, 0);
  EXPECT_FALSE(Busy());
  EXPECT_EQ(playbackHeaderBlock, 0);
  EXPECT_TRUE(DrawnPressed(IDC_PLAYER_STOP));
  EXPECT_FALSE(DrawnPressed(IDC_PLAYER_PLAY));
  RunFor(3000);
  EXPECT_FALSE(Busy());
}

TEST_F(PlayerBar, WithoutASoundPlayAndTheTimerDoNothing) {
  Press(IDC_PLAYER_PLAY);
  EXPECT_EQ(player.playing, 0);
  EXPECT_EQ(playbackHeaderBlock, 0);
  RunFor(500);
  // The dash shows that the timer wrote neither a playing time nor a countdown while nothing was
  // loaded.
  EXPECT_EQ(Text(IDC_PLAYER_TIME), "-");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PlayerBar, ARefusedStartIsTriedAgainAfterEachPause) {
  Load(2205);
  Press(IDC_PLAYER_PLAY);
  Press(IDC_PLAYER_PLAY);  // the engine refuses the second start
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Already playing back");
  EXPECT_EQ(player.playing, 1);
  // The sound lasts 100 ms and the pause 2000 ms, so no new start is due yet. A retry on each
  // timer tick would have added more boxes by now.
  RunFor(1000);
  EXPECT_EQ(Boxes().size(), 1u) << "the wait restarts only once the pause is over";
}

}  // namespace
