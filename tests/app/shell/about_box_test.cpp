#include <string>
#include <vector>

#include "morvelo/canvas.h"
#include "platform/gdi.h"
#include "shell/about_box.h"
#include "shell/commands.h"
#include "shell/shell.h"
#include "shell_fixture.h"

namespace morvelo::test {
namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class AboutBox : public ShellTest {};

TEST_F(AboutBox, FootprintIsPressedIntoThePicture) {
  Canvas canvas(8, 8, kGrey);
  // A 4 x 4 monochrome print, black 2 x 2 in its middle (1 is white; rows
  // of whole 16-bit words, first pixel in the high bit of the first byte).
  const BYTE rows[8] = {0xF0, 0, 0x90, 0, 0x90, 0, 0xF0, 0};
  const HBITMAP print = CreateBitmap(4, 4, 1, 1, rows);

  const RECT at{3, 3, 0, 0};
  DrawFootprint(canvas.dc(), print, &at);

  // Dark above and left of the shape, light below and right of it, the
  // picture kept where the shape's upper left lies.
  EXPECT_EQ(canvas.Picture({{kGrey, '.'}, {kWhite, 'W'}, {kBlack, 'B'}}), Rows({
      "........",
      "........",
      "........",
      "...BB...",
      "...B.WW.",
      "...B.WW.",
      ".....WW.",
      "........",
  }));
  DeleteObject(print);
}

LRESULT CALLBACK AboutHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (ABOUTDLGPROC(window, message, wParam, lParam) && message != WM_PAINT) return 0;
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(AboutBox, WalkOver175PixelsTakesNineStepsAfterThreeSeconds) {
  // The box's procedure on a window of a known client height; from the
  // menu, so the walk ends without closing it.
  splashPending = FALSE;
  RegisterPlainClass("AboutHost", 0, 0, AboutHost);
  RECT outer{0, 0, 300, 175};
  AdjustWindowRect(&outer, WS_POPUP | WS_CAPTION, FALSE);
  const HWND box = CreateWindow("AboutHost", "About", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                                outer.right - outer.left, outer.bottom - outer.top, 0, 0, TestInstance(), nullptr);
  RECT client;
  GetClientRect(box, &client);
  ASSERT_EQ(client.bottom, 175);
  MessageLog log;
  SendMessage(box, WM_INITDIALOG, 0, 0);
  RunFor(2999);
  EXPECT_TRUE(log.Of(box, WM_TIMER).empty());
  RunFor(20000);
  int steps = 0, waits = 0;
  for (const auto& e : log.Of(box, WM_TIMER)) {
    if (e.wParam == ABOUT_STEP_TIMER) ++steps;
    if (e.wParam == ABOUT_WAIT_TIMER) ++waits;
  }
  EXPECT_EQ(waits, 1);
  // Nine footprints and the tick that finds the walk gone.
  EXPECT_EQ(steps, 10);
  EXPECT_TRUE(IsWindow(box));
}

class AboutDialog : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    OpenMain();
    splashPending = FALSE;
    box = CreateDialog(TestInstance(), "AboutDlg", mainWindow, ABOUTDLGPROC);
    ASSERT_NE(box, 0);
    ShowWindow(box, SW_SHOW);
    RunUntilIdle();
  }
  void TearDown() override {
    if (IsWindow(box)) DestroyWindow(box);
    ShellTest::TearDown();
  }
  std::vector<COLORREF> Pixels(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    std::vector<COLORREF> out;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) out.push_back(ClientPixel(window, x, y));
    return out;
  }
  HWND box = 0;
};

TEST_F(AboutDialog, WindowsOverItLeaveNoTrace) { ExpectCoveringWindowsLeaveNoTrace(box); }

TEST_F(AboutDialog, TheTrademarkShowsWholeOverTheTitle) {
  // The title, made before it, lies over its left part: the trademark
  // paints after the title, so its letters show as they do with the title
  // away. Its letters are where it changes what the box shows without it.
  const HWND title = GetDlgItem(box, IDC_ABOUT_TITLE), mark = GetDlgItem(box, IDC_ABOUT_TRADEMARK);
  RECT t, m, overlap;
  GetWindowRect(title, &t);
  GetWindowRect(mark, &m);
  ASSERT_TRUE(IntersectRect(&overlap, &t, &m));
  const SteadyTexture steady;
  auto shows = [&](bool withTitle, bool withMark) {
    ShowWindow(title, withTitle ? SW_SHOWNA : SW_HIDE);
    ShowWindow(mark, withMark ? SW_SHOWNA : SW_HIDE);
    RedrawWindow(box, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    RunUntilIdle();
    return Pixels(mark);
  };
  const std::vector<COLORREF> bare = shows(false, false), alone = shows(false, true), over = shows(true, true);
  RECT client;
  GetClientRect(mark, &client);
  int letters = 0, underTheTitle = 0, lost = 0;
  for (size_t i = 0; i < alone.size(); ++i) {
    if (alone[i] == bare[i]) continue;
    ++letters;
    const bool under = static_cast<LONG>(i % static_cast<size_t>(client.right)) < overlap.right - m.left;
    underTheTitle += under;
    lost += over[i] != alone[i];
  }
  EXPECT_GT(underTheTitle, 10) << "the T lies under the title";
  EXPECT_GT(letters, underTheTitle);
  EXPECT_EQ(lost, 0) << "of " << letters << " pixels of its letters";
}

}  // namespace
}  // namespace morvelo::test
