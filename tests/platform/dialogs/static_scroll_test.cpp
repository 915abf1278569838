// Statics and the scroll bar control: text placed left, centred and right,
// frames drawn in their colours around what they frame, the mouse passing
// through; the scroll bar's reports for arrows, shaft and thumb, and its
// range and position.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

class StaticScrollTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dialog = Modeless("EveryControl", [this](HWND, UINT m, WPARAM w, LPARAM l) -> BOOL {
      if (m == WM_VSCROLL) scrolls.push_back({w, static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)))});
      return FALSE;
    });
    ASSERT_NE(dialog, 0);
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    DialogTest::TearDown();
  }
  // Leftmost and rightmost client columns with ink in a control.
  std::pair<int, int> InkSpan(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    const COLORREF paper = ClientPixel(control, 0, 0);
    int first = -1, last = -1;
    for (int x = 0; x < r.right; ++x)
      for (int y = 0; y < r.bottom; ++y)
        if (ClientPixel(control, x, y) != paper) {
          if (first < 0) first = x;
          last = x;
        }
    return {first, last};
  }
  struct Scroll {
    WPARAM code;
    int position;
    bool operator==(const Scroll&) const = default;
  };
  std::vector<Scroll> scrolls;
  HWND dialog = 0;
};

TEST_F(StaticScrollTest, TextSitsWhereItsStyleSays) {
  Pump(dialog);
  RECT r;
  const HWND centred = GetDlgItem(dialog, IDC_CENTRED), right = GetDlgItem(dialog, IDC_RIGHT);
  GetClientRect(centred, &r);
  const auto [cl, cr] = InkSpan(centred);
  EXPECT_NEAR(cl, r.right - 1 - cr, 2) << "as much room left as right";
  GetClientRect(right, &r);
  const auto [rl, rr] = InkSpan(right);
  EXPECT_GT(rl, 5);
  EXPECT_GE(rr, r.right - 3);
  const auto [ll, lr] = InkSpan(GetDlgItem(dialog, IDC_LABEL));
  EXPECT_LE(ll, 1);
  (void)lr;
  (void)cr;
}

TEST_F(StaticScrollTest, FramesAreOutlinesInTheirColours) {
  Pump(dialog);
  const HWND black = GetDlgItem(dialog, IDC_FRAME), gray = GetDlgItem(dialog, IDC_GRAY);
  RECT r;
  GetClientRect(black, &r);
  EXPECT_EQ(ClientPixel(black, 0, 5), RGB(0, 0, 0));
  EXPECT_EQ(ClientPixel(black, r.right - 1, r.bottom - 1), RGB(0, 0, 0));
  EXPECT_EQ(ClientPixel(black, r.right / 2, r.bottom / 2), GetSysColor(COLOR_WINDOW)) << "the inside is the dialog's";
  // The grey frame has the colour the 16-bit API named for it: the desktop's.
  EXPECT_EQ(ClientPixel(gray, 0, 5), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(SendMessage(black, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

TEST_F(StaticScrollTest, TheScrollBarReportsAndTheProgramMovesIt) {
  const HWND bar = GetDlgItem(dialog, IDC_SCROLL);
  SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 20, TRUE), 0);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "kept within the range";
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  int lo = -1, hi = -1;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  RECT r;
  GetClientRect(bar, &r);
  const POINT down = OnScreen(bar, r.right / 2, r.bottom - 3);
  Click(down.x, down.y);
  Pump(dialog);
  EXPECT_EQ(scrolls, (std::vector<Scroll>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the bar only reports; the program moves it";
  // Held, the arrow repeats.
  scrolls.clear();
  MoveMouse(down.x, down.y);
  Display().Press();
  RunFor(1000);  // the harness's loop: it waits for timers
  Display().Release();
  Pump(dialog);
  EXPECT_GT(scrolls.size(), 5u);
  EXPECT_EQ(scrolls.back(), (Scroll{SB_ENDSCROLL, 0}));
  // The shaft below the thumb pages; the thumb drags.
  scrolls.clear();
  const int arrow = r.right;
  const POINT shaft = OnScreen(bar, r.right / 2, r.bottom - arrow - 2);
  Click(shaft.x, shaft.y);
  Pump(dialog);
  ASSERT_FALSE(scrolls.empty());
  EXPECT_EQ(scrolls.front().code, SB_PAGEDOWN);
  scrolls.clear();
  const POINT thumb = OnScreen(bar, r.right / 2, arrow + arrow / 2);
  Drag(thumb, POINT{thumb.x, thumb.y + 1000}, 3);
  Pump(dialog);
  ASSERT_GE(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[scrolls.size() - 2], (Scroll{SB_THUMBPOSITION, 10})) << "dragged to the end of the range";
  EXPECT_EQ(scrolls.front().code, SB_THUMBTRACK);
}

}  // namespace
}  // namespace dialogs_test
