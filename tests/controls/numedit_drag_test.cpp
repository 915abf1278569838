/*
 * Drives the number editor as a window: DragUp plays a press, moves and a release on the simulated
 * display, Pump lets the messages through, and the test reads the new value from the window text.
 * The value lives in that text, so each further drag starts from what the one before it left.
 */
#include <gtest/gtest.h>

#include <string>

#include "window_fixture.h"

namespace {

using velkat10::test::ControlWindows;

class NumEdits : public ControlWindows {
 protected:
  std::string Text(HWND w) const {
    char text[200] = {};
    GetWindowText(w, text, sizeof text);
    return text;
  }
  // Presses in the middle, optionally holds a key, moves up by each of
  // `moves` pixels from the press point in turn, releases.
  void DragUp(HWND w, std::initializer_list<int> moves, UINT key = 0) {
    const POINT p = ScreenPoint(w, 60, 15);
    display->MoveTo(p.x, p.y).Press();
    if (key) display->KeyDown(key);
    // Screen y grows downwards, hence the minus. The offsets do not add up: {3, 10} takes 3600 to
    // 3610, not 3613.
    for (int dy : moves) display->MoveTo(p.x, p.y - dy);
    // The button goes up while the key is still down, so every move is made with the key held.
    display->Release();
    if (key) display->KeyUp(key);
    Pump();
  }
};

TEST_F(NumEdits, DragUpAddsPixelsAndKeepsTheFormat) {
  HWND n = Control("VelNumEdit", "3600 #2 : 60 1 0 0 7200", 0x7004, 10, 10, 120, 30);
  DragUp(n, {3, 10});
  EXPECT_EQ(Text(n), "3610 #2 : 60 1 0 0 7200");
  // Capture kept after the release would go on steering mouse input to this control.
  EXPECT_EQ(GetCapture(), 0);
  DragUp(n, {-20});
  EXPECT_EQ(Text(n), "3590 #2 : 60 1 0 0 7200");
  DragUp(n, {5000});
  EXPECT_EQ(Text(n), "7200 #2 : 60 1 0 0 7200");  // stops at the maximum
}

TEST_F(NumEdits, ShiftIsCoarseAndCtrlAccelerates) {
  HWND n = Control("VelNumEdit", "3600 #2 : 60 1 0 0 7200", 0x7004, 10, 10, 120, 30);
  DragUp(n, {1}, VK_SHIFT);
  EXPECT_EQ(Text(n), "3672 #2 : 60 1 0 0 7200");
  DragUp(n, {4}, VK_CONTROL);
  EXPECT_EQ(Text(n), "3676 #2 : 60 1 0 0 7200");
  // The step grows with the cube of the distance: 8 x 8 x 8 / 16 = 32, against 4 for the drag
  // before.
  DragUp(n, {8}, VK_CONTROL);
  EXPECT_EQ(Text(n), "3708 #2 : 60 1 0 0 7200");
  DragUp(n, {2});  // keys released: plain steps again
  EXPECT_EQ(Text(n), "3710 #2 : 60 1 0 0 7200");
}

TEST_F(NumEdits, PlainNumberAndPlainLabel) {
  HWND five = Control("VelNumEdit", "5", 0x7004, 10, 10, 120, 30, 1);
  DragUp(five, {1});
  EXPECT_EQ(Text(five), "6 ");
  HWND label = Control("VelNumEdit", "Speed", 0x7004, 10, 50, 120, 30, 2);
  DragUp(label, {5});
  EXPECT_EQ(Text(label), "Speed");
}

TEST_F(NumEdits, FocusNotificationsAndFrame) {
  HWND n = Control("VelNumEdit", "5", 0x7000, 10, 10, 120, 30);
  EXPECT_EQ(ScreenAt(n, 0, 0), RGB(192, 192, 192));  // plain grey without the texture bit
  SetFocus(n);
  Pump();
  ASSERT_GE(Notices().size(), 2u);
  EXPECT_EQ(Notices()[0].message, WM_USER);
  EXPECT_EQ(Notices()[1].message, WM_USER + 1);
  EXPECT_EQ(Notices()[1].wParam, 42);
  EXPECT_EQ(Notices()[1].lParam, 1);
  EXPECT_EQ(ScreenAt(n, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(ScreenAt(n, 119, 29), RGB(0, 0, 0));
}

}  // namespace
