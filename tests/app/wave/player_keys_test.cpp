// The Play menu and its keys, through the program's own message loop: they
// act as the player bar's buttons whatever has the focus, except that what
// is typed into the pause field stays there.
#include <string>
#include <vector>

#include "platform/mmsystem.h"
#include "platform/vkeys.h"
#include "processing/slowed_playback.h"
#include "settings/settings.h"
#include "shell/commands.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "velkat10/velkat10.h"
#include "wave/current_wave.h"
#include "wave/playback.h"

namespace {

using morvelo::test::ShellTest;

// Queues key strokes as a timed script, lets RunMessageLoop carry them through the accelerator
// table, and checks the player state, the bar's texts and the playback position. RunLoop closes
// the main window when its time is up, so what must be seen while the program runs is sampled by
// an idle hook, and a test that needs the window afterwards opens it again. The last test sends
// menu commands straight to the main window instead and reads the results without that loop.
class PlayKeys : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    platform::wave::ChooseOutput(platform::wave::Output::Null);
    player = PlayerState{0, 0, 2000, 0, 0};
    playbackSpeed = 100;
    OpenMain();
    ASSERT_NE(playerBar, 0);
    // Four seconds of silence (22050 * 4 one-byte samples), longer than any RunLoop below, so the
    // sound cannot run out by itself during a test.
    const std::string path = WriteWave("s.wav", 1, 8, 22050, std::vector<uint8_t>(22050 * 4, 128));
    ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);
    soundLoaded = 1;
  }
  void TearDown() override {
    // The stop's messages are handled before FinishPlayback, and the slowed copy is released only
    // after that, since playback may have been reading from it.
    StopPlayback();
    RunUntilIdle();
    FinishPlayback();
    ReleaseSlowedSelection();
    playbackSpeed = 100;
    platform::wave::ChooseOutput(platform::wave::Output::Settings);
    ShellTest::TearDown();
  }

  // The program's loop over what the script queued since `from`, until
  // `ms` later, when the window is closed.
  void RunLoop(DWORD ms) {
    Display().At(Now() + ms).RequestQuit();
    RunMessageLoop(accelerators);
  }
  std::string Text(int id) {
    char text[64];
    GetDlgItemText(playerBar, id, text, sizeof text);
    return text;
  }
  UINT Checked(UINT command) {
    const HMENU menu = GetMenu(mainWindow);
    // WM_INITMENU is what Windows sends before a menu opens; sending it here lets the program
    // bring the marks up to date before they are read.
    SendMessage(mainWindow, WM_INITMENU, menu, 0);
    return GetMenuState(menu, command, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED);
  }
};

TEST_F(PlayKeys, SpacePlaysAndEscStopsWhereverTheFocusIs) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    if (!mainWindow) OpenMain();
    // A focused button normally takes Space as its own click, so the round with the focus on Stop
    // shows that the accelerator comes first.
    SetFocus(round == 0 ? sampleView : round == 1 ? GetDlgItem(playerBar, IDC_PLAYER_STOP) : mainWindow);
    Display().After(10).Key(VK_SPACE);
    Display().After(300).Key(VK_ESCAPE);
    bool playedBeforeEsc = false;
    // The hook holds references to locals of the test, so it is removed again before they go out
    // of scope.
    platform::SetIdleHook([&] {
      if (PlaybackPosition() > 0 && player.playing) playedBeforeEsc = true;
    });
    RunLoop(600);
    platform::SetIdleHook({});
    EXPECT_TRUE(playedBeforeEsc);
    EXPECT_EQ(player.playing, 0);
    EXPECT_EQ(PlaybackPosition(), -1);
  }
}

TEST_F(PlayKeys, CtrlLSwitchesCycleAndSingleAsTheButtonDoes) {
  EXPECT_EQ(Checked(IDM_CYCLE), static_cast<UINT>(MF_CHECKED));
  SetFocus(sampleView);
  Display().After(10).KeyDown(VK_CONTROL).Key('L').KeyUp(VK_CONTROL);
  bool single = false;
  std::string button;
  platform::SetIdleHook([&] {
    if (playerBar && player.single) {
      single = true;
      button = Text(IDC_PLAYER_CYCLE);
    }
  });
  RunLoop(100);
  platform::SetIdleHook({});
  EXPECT_TRUE(single);
  EXPECT_EQ(button, "Single");
  // The mode lives in the global player state, so the reopened window's menu must show Single:
  // neither checked nor grayed.
  OpenMain();
  EXPECT_EQ(Checked(IDM_CYCLE), 0u);
}

TEST_F(PlayKeys, KeysTypedIntoThePauseFieldStayThere) {
  const HWND pause = GetDlgItem(playerBar, IDC_PLAYER_PAUSE);
  SetFocus(pause);
  // Selects the whole field, so that the typed text replaces the 2000 in it instead of being added
  // to it.
  SendMessage(pause, EM_SETSEL, 0, MAKELPARAM(0, -1));
  // The space in the middle and the Esc at the end would be Play and Stop anywhere else.
  Display().After(10).Text("15 0").Key(VK_ESCAPE);
  std::string typed;
  bool played = false;
  platform::SetIdleHook([&] {
    if (!playerBar) return;
    typed = Text(IDC_PLAYER_PAUSE);
    if (PlaybackPosition() != -1) played = true;
  });
  RunLoop(200);
  platform::SetIdleHook({});
  EXPECT_EQ(typed, "15 0");
  EXPECT_FALSE(played);
  EXPECT_EQ(player.playing, 0);
}

TEST_F(PlayKeys, CtrlDownAndUpStepThroughTheSpeeds) {
  SetFocus(sampleView);
  const auto step = [&](UINT vk, int times) {
    for (int i = 0; i < times; ++i) Display().After(10).KeyDown(VK_CONTROL).Key(vk).KeyUp(VK_CONTROL);
  };
  std::vector<INT16> seen;
  std::vector<std::string> shown;
  platform::SetIdleHook([&] {
    // Records a speed only when it differs from the last one seen. Five steps lead from 100 to 400
    // and further ones leave it there without an entry, so the two steps up add 300 and 200.
    if (!playerBar || (!seen.empty() && seen.back() == playbackSpeed)) return;
    seen.push_back(playbackSpeed);
    char text[64];
    GetDlgItemText(playerBar, IDC_PLAYER_TIME, text, sizeof text);
    shown.push_back(text);
  });
  step(VK_DOWN, 7);  // one past the slowest
  step(VK_UP, 2);
  RunLoop(300);
  platform::SetIdleHook({});
  EXPECT_EQ(seen, (std::vector<INT16>{100, 125, 150, 200, 300, 400, 300, 200}));
  ASSERT_EQ(shown.size(), seen.size());
  EXPECT_EQ(shown[0], "-");
  EXPECT_EQ(shown[1], "- x1.25");
  EXPECT_EQ(shown.back(), "- x2.0");
}

TEST_F(PlayKeys, CtrlIImportsAndTabDoesNot) {
  // Ctrl+I types the Tab's character: only the key with Ctrl is Import.
  SetFocus(sampleView);
  Display().After(10).Key(VK_TAB).After(10).KeyDown(VK_CONTROL).Key('I').KeyUp(VK_CONTROL);
  // The answer must be waiting before the loop runs, because the dialog opens inside it.
  fileDialogs->QueueCancel();
  RunLoop(200);
  ASSERT_EQ(fileDialogs->Calls().size(), 1u);
  EXPECT_EQ(fileDialogs->Calls()[0].title, "Import Sound File");
}

TEST_F(PlayKeys, ThePlayMenuMarksTheSpeedAndActsAsTheButtons) {
  const struct {
    UINT command;
    INT16 speed;
  } speeds[] = {{IDM_SPEED_400, 400}, {IDM_SPEED_125, 125}, {IDM_SPEED_100, 100}};
  for (const auto& s : speeds) {
    SendMessage(mainWindow, WM_COMMAND, s.command, 0);
    EXPECT_EQ(playbackSpeed, s.speed);
    // Relies on the speed commands being numbered consecutively in the order of kPlaybackSpeeds.
    // The last case leaves the speed at 100, the fast end of the list, which the checks after the
    // loop need.
    for (int i = 0; i < kPlaybackSpeedCount; ++i)
      EXPECT_EQ(Checked(IDM_SPEED_FIRST + i) & MF_CHECKED, kPlaybackSpeeds[i] == s.speed ? MF_CHECKED : 0u)
          << s.speed << " " << kPlaybackSpeeds[i];
  }
  // At either end the step that would leave the list is grayed.
  EXPECT_EQ(Checked(IDM_FASTER) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(Checked(IDM_SLOWER) & MF_GRAYED, 0u);

  SendMessage(mainWindow, WM_COMMAND, IDM_PLAY, 0);
  EXPECT_EQ(player.playing, 1);
  EXPECT_NE(PlaybackPosition(), -1);
  EXPECT_TRUE(GetWindowLong(GetDlgItem(playerBar, IDC_PLAYER_PLAY), GWL_STYLE) & BUT_ALWAYSPRESSED);
  SendMessage(mainWindow, WM_COMMAND, IDM_STOP, 0);
  RunUntilIdle();
  EXPECT_EQ(player.playing, 0);
  EXPECT_EQ(PlaybackPosition(), -1);
}

}  // namespace
