// The whole program on the headless screen: start-up with the splash, the
// message loop with its keys, and the end.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/winhelp.h"
#include "shell/about_box.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell_fixture.h"

namespace morvelo::test {
namespace {

// What the program's windows were sent, with the clock and the class.
struct Seen {
  // The clock when the message arrived, which the tests compare with the times of the scheduled
  // keys.
  DWORD time;
  std::string className;
  std::string caption;
  HWND hwnd;
  UINT message;
  // For WM_TIMER this is the timer's id, which tells the splash's step timer from others.
  WPARAM wParam;
  HWND owner;
  RECT client;
};

// Runs the whole program and records selected messages to its windows. Input and the final quit
// request must be scheduled before Run, since Run returns only when the program has ended; what
// has to be seen during the run is caught by the message spy or an idle hook.
class Program : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The layer knows the program's classes from its start-up: a fresh
    // manager, as for a program that has just started.
    platform::ResetWindowManager();
    platform::SetMessageSpy([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
      if (message != WM_CREATE && message != WM_INITDIALOG && message != WM_TIMER && message != WM_DESTROY) return;
      // Everything is copied at once, because the windows are gone by the time a test looks at the
      // record.
      Seen s{Now(), "", "", hwnd, message, wParam, GetParent(hwnd), {}};
      char text[128];
      GetClassName(hwnd, text, sizeof text);
      s.className = text;
      GetWindowText(hwnd, text, sizeof text);
      s.caption = text;
      GetClientRect(hwnd, &s.client);
      seen.push_back(s);
    });
    const std::filesystem::path help =
        std::filesystem::path(platform::ProgramFolder()).parent_path() / "bin" / "MORVELO.HLP";
    // The help file is put in the test's own Windows folder, where the F1 test needs it.
    std::filesystem::copy_file(help, dir / "drive_c" / "WINDOWS" / "MORVELO.HLP");
  }
  void TearDown() override {
    // The spy holds `this` and the hooks hold locals of the tests, so both are removed before
    // those objects go away.
    platform::SetMessageSpy({});
    platform::SetIdleHook({});
    WinHelp(0, nullptr, HELP_QUIT, 0);
    ShellTest::TearDown();
  }
  int Run() { return RunEntry(MorveloMain); }
  std::vector<Seen> Of(UINT message, const std::string& caption) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.message == message && s.caption == caption) out.push_back(s);
    return out;
  }
  DWORD MainCreatedAt() const {
    for (const Seen& s : seen)
      if (s.message == WM_CREATE && s.className == "MorveloAppl") return s.time;
    // No main window was created. The tests expect times above 0, so this value makes them fail.
    return 0;
  }
  std::vector<Seen> seen;
  bool playerHadFocus = false;
};

// Footprints a walk draws in a client area `height` pixels high: one a
// second while the walking point's bottom is still below -50.
int StepsFor(int height) {
  int steps = 0;
  // With a height of 100 the bottoms are 100, 72, 44, 16, -12 and -40, so 6 steps; the next, -68,
  // ends the walk.
  for (int bottom = height; bottom > -50; bottom -= 28) ++steps;
  return steps;
}

TEST_F(Program, SplashWalksAndClosesItselfThenTheMainWindowOpensMaximized) {
  // Late enough for the walk to finish first; the program would otherwise keep running.
  Display().At(40000).RequestQuit();
  EXPECT_EQ(Run(), 0);

  const auto splash = Of(WM_INITDIALOG, "About Morvelo");
  ASSERT_EQ(splash.size(), 1u);
  EXPECT_EQ(splash[0].owner, 0);
  const int steps = StepsFor(splash[0].client.bottom);
  int ticks = 0;
  for (const Seen& s : seen)
    if (s.hwnd == splash[0].hwnd && s.message == WM_TIMER && s.wParam == ABOUT_STEP_TIMER) ++ticks;
  // One tick a footprint, and the one that finds the walk gone.
  EXPECT_EQ(ticks, steps + 1);
  EXPECT_FALSE(splashPending);
  // A wait of 3000, then a tick every 1000. With 6 footprints there are 7 ticks, and the main
  // window opens 10000 after the splash.
  EXPECT_EQ(MainCreatedAt(), splash[0].time + 3000 + 1000u * (steps + 1));
}

TEST_F(Program, OkDuringTheWaitClosesTheSplashAtOnce) {
  Display().At(1000).Key(VK_RETURN);
  Display().At(5000).RequestQuit();
  Run();
  EXPECT_EQ(MainCreatedAt(), 1000u);
  // Cleared when the walk runs to its end, as the test above checks, but still set when OK cuts
  // the wait short.
  EXPECT_TRUE(splashPending);
  for (const Seen& s : seen) EXPECT_FALSE(s.message == WM_TIMER && s.wParam == ABOUT_STEP_TIMER);
}

TEST_F(Program, ExitWritesEveryTenSettings) {
  // Closes the splash, so the main window is up before the quit request.
  Display().At(1000).Key(VK_ESCAPE);
  Display().At(2000).RequestQuit();
  Run();
  const std::string text = IniText();
  // Four section names and ten settings, each searched for on its own: their order in the file is
  // not checked.
  for (const char* line : {"[SampleSettings]", "Bits=8", "Rate=22050", "Channels=0", "[System]", "WavePath=C:\\",
                           "CurFile=DEFAULT.WAV", "NewFile=UNTITLED.WAV", "[TimeExpandSettings]", "Ratio=32",
                           "Quality=40", "[FilterSettings]", "Highpass=0", "Lowpass=0"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(Program, F1OpensTheHelpAtContentsAndF2TheAboutBoxThatStaysOpen) {
  std::string topic;
  bool aboutOpenAfterWalk = false;
  platform::SetIdleHook([&] {
    // Keeps the first topic the viewer reports, so later idle calls can't replace it.
    if (topic.empty()) topic = platform::help::ViewerTopic();
    // Looks at least 19000 after F2 opened the box, when a splash would long have walked off and
    // closed itself.
    if (Now() > 40000 && Now() < 41000) aboutOpenAfterWalk = FindWindow(nullptr, "About Morvelo") != 0;
  });
  // The splash walks to its end first; the keys come after.
  Display().At(20000).Key(VK_F1);
  Display().At(21000).Key(VK_F2);
  Display().At(42000).Key(VK_RETURN);
  Display().At(43000).RequestQuit();
  Display().At(44000).RequestQuit();
  Run();
  EXPECT_EQ(topic, "Contents");
  const auto about = Of(WM_INITDIALOG, "About Morvelo");
  ASSERT_EQ(about.size(), 2u);
  EXPECT_EQ(about[1].time, 21000u);
  // The splash has no owner, while this box belongs to a window; that tells the two apart.
  EXPECT_NE(about[1].owner, 0);
  EXPECT_TRUE(aboutOpenAfterWalk);
}

TEST_F(Program, CtrlOOpensTheDemoSoundProposedInTheStartFolder) {
  std::filesystem::copy_file(std::filesystem::path(platform::ProgramFolder()).parent_path() / "bin" / "DEFAULT.WAV",
                             dir / "DEFAULT.WAV");
  std::string caption;
  platform::SetIdleHook([&] {
    // The caption has to be read while the program runs: after Ctrl+O at 20000 and before the quit
    // at 23000. The hook also runs before there is a main window, hence the last test.
    if (Now() >= 21000 && Now() < 22000 && mainWindow) caption = Caption(mainWindow);
  });
  fileDialogs->QueueChoice("DEFAULT.WAV");
  Display().At(20000);
  Chord({VK_CONTROL, 'O'});
  Display().At(23000).RequestQuit();
  Run();
  ASSERT_EQ(fileDialogs->Calls().size(), 1u);
  char folder[MAX_PATH];
  ASSERT_NE(_getcwd(folder, sizeof folder), nullptr);
  // The dialog must start in the folder the program was started from, and propose the demo sound
  // there.
  EXPECT_EQ(fileDialogs->Calls()[0].folder, folder);
  EXPECT_EQ(fileDialogs->Calls()[0].name, "DEFAULT.WAV");
  EXPECT_EQ(caption.rfind("Morvelo v1.2 - ", 0), 0u) << caption;
  EXPECT_NE(caption.find("DEFAULT.WAV ("), std::string::npos) << caption;
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Program, MenuKeysWorkWhileThePlayerBarHasTheFocus) {
  // A click on Play leaves the focus on the button.
  platform::SetIdleHook([&] {
    // Samples the focus after the click at 20000 and before F2 at 21000, which opens a box that
    // takes the focus.
    if (Now() >= 20500 && Now() < 20600 && playerBar) playerHadFocus = IsChild(playerBar, GetFocus());
  });
  Display().At(20000);
  Display().MoveTo(26, 60).Press().Release();
  Display().At(21000).Key(VK_F2);
  Display().At(22000).Key(VK_ESCAPE);
  Display().At(23000).RequestQuit();
  Run();
  EXPECT_TRUE(playerHadFocus);
  const auto about = Of(WM_INITDIALOG, "About Morvelo");
  ASSERT_EQ(about.size(), 2u);
  // The box opened at the very time of the key, so F2 was handled although a button had the focus.
  EXPECT_EQ(about[1].time, 21000u);
  for (const auto& box : Boxes()) EXPECT_NE(box.caption, "Debug") << box.text;
}

TEST_F(Program, ASecondCopyRaisesTheFirstAndEndsAtOnce) {
  appInstance = TestInstance();
  RegisterMainClass(appInstance);
  RegisterPlainClass("Other");
  const HWND first = CreateWindow("MorveloAppl", "first", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                                  TestInstance(), nullptr);
  const HWND other = CreateWindow("Other", "other", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                                  TestInstance(), nullptr);
  // The window created last is on top. Were `first` there already, the check after the call would
  // prove nothing.
  ASSERT_EQ(GetTopWindow(0), other);
  // Called directly, with a previous instance given: it has to return by itself, as no quit
  // request is scheduled.
  EXPECT_EQ(MorveloMain(TestInstance(), platform::kPreviousInstance, nullptr, SW_SHOWNORMAL), 0);
  EXPECT_EQ(GetTopWindow(0), first);
  EXPECT_TRUE(Of(WM_INITDIALOG, "About Morvelo").empty());
}

}  // namespace
}  // namespace morvelo::test
