// Windows opened over another and closed again: what they covered must be
// painted again whole, with nothing of them left behind.
#include <filesystem>
#include <fstream>
#include <string>

#include "morvelo/gui_harness.h"
#include "../../controls/background/random.h"
#include "platform/msgbox.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "platform/user_layer.h"
#include "platform/user_menu.h"
#include "platform/winhelp.h"

namespace morvelo::test {
namespace {

// A help file whose one topic is long enough to fill the viewer.
std::string WriteHelpFile(const std::string& folder) {
  // The topic is built directly, without the source parser. The keyword "Cover" is the one the
  // viewer is opened at later.
  platform::help::HelpFile file;
  platform::help::Topic topic{"Cover", "A topic over the window", {}};
  for (int i = 0; i < 30; ++i)
    topic.paragraphs.push_back("* Words that fill the viewer from its left edge to its right edge, line after line.");
  file.topics.push_back(topic);
  const std::string path = folder + "/COVER.HLP";
  std::ofstream(path, std::ios::binary) << platform::help::CompileHelpFile(file);
  return path;
}

}  // namespace

SteadyTexture::SteadyTexture() {
  // The multiplier is odd, so windows whose handles differ in their low 16 bits get different
  // seeds, while one window gets the same seed at every paint. Handle 2, for example, gives 81006
  // - 65536 = 15470.
  platform::SetMessageSpy([](HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_PAINT || message == WM_ERASEBKGND || message == WM_NCPAINT)
      velkat10::RandomSeed(static_cast<uint16_t>(hwnd * 40503u));
  });
}

SteadyTexture::~SteadyTexture() { platform::SetMessageSpy({}); }

// Takes a picture of the screen, lets three kinds of window cover it in turn, and compares the
// screen with the picture afterwards. The loop runs idle after each one closes, so that the
// uncovered parts are painted before the next one opens.
void GuiTest::ExpectCoveringWindowsLeaveNoTrace(HWND window, HWND combo) {
  const SteadyTexture steady;
  // What is on the screen was painted before the seeding began. Painting everything once more puts
  // the first picture under the same seeds as the later repaints.
  RedrawWindow(0, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  RunUntilIdle();
  // A copy, because Screen() gives the live surface, which the windows opened below draw on.
  const platform::Surface before = display_->Screen();
  RECT r;
  GetWindowRect(window, &r);

  // A message box, answered by Return once it is up.
  const auto previous = platform::SetMessageBoxPresenter(std::make_shared<platform::DialogMessageBoxPresenter>());
  // The key has to be queued beforehand: MessageBox runs its own loop and returns only when the
  // box is answered. The presenter set above shows a real box in place of the scripted answers,
  // and the former one is put back afterwards.
  After(50).Key(VK_RETURN);
  MessageBox(window, "A box over the window, with a text long enough to cover some of it.", "Covering", MB_OK);
  platform::SetMessageBoxPresenter(previous);
  RunUntilIdle();

  // A drop-down list, or a popup menu.
  if (combo) {
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RunUntilIdle();
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  } else {
    const HMENU menu = CreatePopupMenu();
    for (const char* item : {"First item of the menu", "Second", "Third", "Fourth", "Fifth"})
      AppendMenu(menu, MF_STRING, 100, item);
    // As with the box, Escape is queued first, since TrackPopupMenu does not return while the menu
    // is open.
    After(50).Key(VK_ESCAPE);
    TrackPopupMenu(menu, 0, r.left + 10, r.top + 10, 0, window, nullptr);
    DestroyMenu(menu);
  }
  RunUntilIdle();

  // The help window, moved over the window.
  const std::string help = WriteHelpFile(dir.string());
  EXPECT_TRUE(WinHelp(window, help.c_str(), HELP_KEY, reinterpret_cast<uintptr_t>("Cover")));
  RunUntilIdle();
  if (const HWND viewer = platform::help::ViewerWindow()) {
    // Half as wide as the window and as tall, but shifted by (20, 10), so part of the window stays
    // uncovered and the viewer reaches past its bottom edge.
    SetWindowPos(viewer, 0, r.left + 20, r.top + 10, (r.right - r.left) / 2, r.bottom - r.top, SWP_NOZORDER);
    RunUntilIdle();
  }
  WinHelp(window, help.c_str(), HELP_QUIT, 0);
  RunUntilIdle();

  const platform::Surface& after = display_->Screen();
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < before.pixels.size(); ++i) {
    if (before.pixels[i] == after.pixels[i]) continue;
    // The increment yields the old count, so only the first difference stores its index.
    if (!differing++) first = i;
  }
  if (!differing) return;
  // Pixels lie row after row, so the remainder is the column and the quotient the row: on a screen
  // 640 wide, index 1290 is (10, 2).
  const size_t width = static_cast<size_t>(after.width);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  const std::string was = (std::filesystem::path(SnapshotFolder()) / (name + ".before.png")).string();
  // Only the earlier screen is written here. The failure added below makes TearDown write the
  // current one under the test's name.
  platform::WritePng(before, was);
  ADD_FAILURE() << differing << " pixels differ after the windows over it closed, the first at (" << first % width
                << ", " << first / width << "); the screen before: " << was;
}

}  // namespace morvelo::test
