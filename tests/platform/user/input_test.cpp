// Input: mouse messages in client coordinates, capture during a drag,
// double clicks, the focus and its messages, keys, activation, and the
// disabled owner of a modal window.
#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::MessageLog;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;
using platform::MouseButton;

// Feeds simulated mouse and key input through the window layer and checks which window receives
// it, with which parameters and in what order. SetUp registers two classes that differ in
// CS_DBLCLKS, and Popup and Child create windows from them. A popup has no frame, so its client
// origin is the position it was created at, and expected coordinates follow by plain subtraction.
// Input calls queue events that take effect when the test runs the loop. A MessageLog records from
// its construction on, so where it is made decides whether creation messages are part of the
// result.
class InputTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterPlainClass("Plain");
    RegisterPlainClass("Clicks", CS_DBLCLKS);
  }
  HWND Popup(const char* cls, int x, int y, int w, int h, HWND owner = 0) {
    return CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, x, y, w, h, owner, 0, TestInstance(), nullptr);
  }
  HWND Child(HWND parent, int x, int y, int w, int h, const char* cls = "Plain") {
    return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, 0, TestInstance(), nullptr);
  }
};

// The popup starts at (100, 50) and the child at (20, 30) inside it, so the child's origin is
// (120, 80) on the screen. The right click at (200, 200) misses the child, which ends at (170,
// 130), and reaches the popup as (200 - 100, 200 - 50) = (100, 150).
TEST_F(InputTest, MouseMessagesCarryClientCoordinatesAndKeyFlags) {
  const HWND top = Popup("Plain", 100, 50, 200, 200);
  const HWND child = Child(top, 20, 30, 50, 50);
  RunUntilIdle();
  MessageLog log;
  ClickOn(child, 5, 5);
  Click(200, 200, MouseButton::Right);
  RunUntilIdle();
  const auto down = log.Of(child, WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(MAKEPOINT(down[0].lParam).x, 5);
  EXPECT_EQ(MAKEPOINT(down[0].lParam).y, 5);
  EXPECT_EQ(down[0].wParam, MK_LBUTTON);
  ASSERT_EQ(log.Of(child, WM_LBUTTONUP).size(), 1u);
  // The key flags describe the state after the event: a press includes its own button, while a
  // release no longer does.
  EXPECT_EQ(log.Of(child, WM_LBUTTONUP)[0].wParam, 0);
  const auto right = log.Of(top, WM_RBUTTONDOWN);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(MAKEPOINT(right[0].lParam).x, 100);
  EXPECT_EQ(MAKEPOINT(right[0].lParam).y, 150);
  EXPECT_EQ(right[0].wParam, MK_RBUTTON);
  // The cursor is asked for once before the move and again before the press, but not before the
  // release.
  EXPECT_EQ(log.Joined(child, {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
            "WM_SETCURSOR WM_MOUSEMOVE WM_SETCURSOR WM_LBUTTONDOWN WM_LBUTTONUP");
}

TEST_F(InputTest, CaptureKeepsTheMouseDuringADrag) {
  static HWND dragger = 0;
  // The lambda has to stay without captures so that it converts to a plain window procedure
  // pointer. Capture is taken on the press and given up on the release, which is what the first
  // half of the test depends on.
  RegisterPlainClass("Dragger", 0, 0, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return DefWindowProc(h, m, wp, lp);
  });
  const HWND top = Popup("Plain", 0, 0, 400, 300);
  dragger = Child(top, 10, 10, 50, 50, "Dragger");
  const HWND other = Child(top, 200, 10, 50, 50);
  RunUntilIdle();
  MessageLog log;
  // The drag starts inside the dragger (10 to 60) and ends inside the other child (200 to 250).
  // With the capture held, the end point is reported relative to the dragger: 220 - 10 = 210, well
  // beyond its width of 50.
  Drag(POINT{20, 20}, POINT{220, 30}, 4);
  RunUntilIdle();
  EXPECT_TRUE(log.Of(other, WM_MOUSEMOVE).empty()) << "the captured drag goes to the window that pressed";
  const auto moves = log.Of(dragger, WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(MAKEPOINT(moves.back().lParam).x, 210) << "outside its client area, in its client coordinates";
  EXPECT_EQ(moves.back().wParam & MK_LBUTTON, MK_LBUTTON);
  ASSERT_EQ(log.Of(dragger, WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(GetCapture(), 0);
  // Without the capture the same drag ends over the other window.
  log.Clear();
  // This child uses the plain class, which takes no capture. The press at (20, 110) lands on it,
  // but the release at (220, 30) goes to the window under the mouse.
  const HWND plain = Child(top, 10, 100, 50, 50);
  Drag(POINT{20, 110}, POINT{220, 30}, 4);
  RunUntilIdle();
  EXPECT_EQ(log.Of(other, WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(log.Of(plain, WM_LBUTTONUP).size(), 0u);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyle) {
  const HWND top = Popup("Plain", 0, 0, 400, 300);
  const HWND with = Child(top, 10, 10, 50, 50, "Clicks");
  const HWND without = Child(top, 100, 10, 50, 50);
  RunUntilIdle();
  MessageLog log;
  DoubleClick(20, 20);
  // The second pair is scheduled 1000 ms after the first, so RunFor has to cover more than that
  // delay for both children to get their clicks.
  After(1000).DoubleClick(110, 20);
  RunFor(2000);
  EXPECT_EQ(log.Joined(with, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), "WM_LBUTTONDOWN WM_LBUTTONDBLCLK");
  EXPECT_EQ(log.Joined(without, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), "WM_LBUTTONDOWN WM_LBUTTONDOWN");
  // Two clicks farther apart than the double-click time are two clicks.
  log.Clear();
  // One millisecond past the limit is the closest case that must still count as two single clicks,
  // even in a window whose class has CS_DBLCLKS.
  Click(20, 20).After(GetDoubleClickTime() + 1).Click(20, 20);
  RunFor(2000);
  EXPECT_EQ(log.Joined(with, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), "WM_LBUTTONDOWN WM_LBUTTONDOWN");
}

TEST_F(InputTest, FocusChangesSendKillThenSet) {
  const HWND top = Popup("Plain", 0, 0, 300, 300);
  const HWND a = Child(top, 0, 0, 10, 10);
  const HWND b = Child(top, 20, 0, 10, 10);
  RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top) << "activation gives the window the focus";
  MessageLog log;
  // SetFocus returns the window that had the focus before, so these two results already show the
  // chain from top to a to b.
  EXPECT_EQ(SetFocus(a), top);
  EXPECT_EQ(SetFocus(b), a);
  const std::set<UINT> focus{WM_SETFOCUS, WM_KILLFOCUS};
  std::string seen;
  // Joined lists the messages of a single window, so the order across windows is rebuilt from the
  // full log. The messages are there without running the loop, because SetFocus sends them
  // directly.
  for (const auto& e : log.Entries()) {
    if (!focus.count(e.message)) continue;
    const char* who = e.hwnd == top ? "top" : e.hwnd == a ? "a" : "b";
    seen += std::string(who) + ":" + platform::MessageName(e.message) + " ";
  }
  EXPECT_EQ(seen, "top:WM_KILLFOCUS a:WM_SETFOCUS a:WM_KILLFOCUS b:WM_SETFOCUS ");
  ASSERT_EQ(log.Of(b, WM_SETFOCUS).size(), 1u);
  EXPECT_EQ(log.Of(b, WM_SETFOCUS)[0].wParam, a) << "wParam names the window that lost it";
  // Hiding or destroying the focus window hands the focus to its parent.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(InputTest, KeysGoToTheFocusWithTheirStateAndTranslateToCharacters) {
  const HWND top = Popup("Plain", 0, 0, 300, 300);
  const HWND edit = Child(top, 0, 0, 10, 10);
  SetFocus(edit);
  RunUntilIdle();
  // The log starts after the focus is set. The queue is pumped by hand below so that the key state
  // can be read between taking a message out and dispatching it.
  static int shiftSeen = 0;
  MessageLog log;
  Type("Ab");
  KeyDown(VK_SHIFT).Key(VK_F6).KeyUp(VK_SHIFT);
  Chord({VK_CONTROL, 'O'});
  Key(VK_RETURN).Key(VK_PRIOR).Key(VK_ESCAPE);
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    // When F6 is taken out, the release of Shift is still waiting in the queue. A negative result
    // is the high bit that means the key is down, so the state belongs to this message and not to
    // the end of the input.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F6) shiftSeen = GetKeyState(VK_SHIFT) < 0;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(shiftSeen, 1) << "GetKeyState follows the message being handled";
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  std::string chars;
  for (const auto& e : log.Of(edit, WM_CHAR)) chars += static_cast<char>(e.wParam);
  // Ctrl+O becomes character 15, since O is the fifteenth letter. Return and Escape give their
  // control characters, while F6 and VK_PRIOR give none.
  EXPECT_EQ(chars, "Ab\x0f\r\x1b");
  std::vector<WPARAM> downs;
  for (const auto& e : log.Of(edit, WM_KEYDOWN))
    if (e.wParam != VK_SHIFT && e.wParam != VK_CONTROL) downs.push_back(e.wParam);
  // Virtual key codes ignore case, so the small b arrives as 'B'. Shift and Ctrl are left out
  // because they are also pressed to make the capital A and the chord.
  EXPECT_EQ(downs, (std::vector<WPARAM>{'A', 'B', VK_F6, 'O', VK_RETURN, VK_PRIOR, VK_ESCAPE}));
  EXPECT_EQ(log.Of(edit, WM_KEYUP).size(), log.Of(edit, WM_KEYDOWN).size());
}

TEST_F(InputTest, AltKeysAreSystemKeys) {
  const HWND top = Popup("Plain", 0, 0, 300, 300);
  RunUntilIdle();
  MessageLog log;
  Chord({VK_MENU, 'X'});
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Alt itself is the first WM_SYSKEYDOWN and X the second. TranslateMessage turns the X into
  // WM_SYSCHAR instead of WM_CHAR.
  EXPECT_EQ(log.Joined(top, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_CHAR}), "WM_SYSKEYDOWN WM_SYSKEYDOWN WM_SYSCHAR");
  const auto sys = log.Of(top, WM_SYSKEYDOWN);
  ASSERT_EQ(sys.size(), 2u);
  EXPECT_NE(sys[1].lParam & (1 << 29), 0) << "the context bit says Alt is down";
}

TEST_F(InputTest, ActivationMessagesAndClickActivation) {
  const HWND first = CreateWindow("Plain", "first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0,
                                  TestInstance(), nullptr);
  // The log is made between the two creations, so the first window's own activation is not
  // recorded and its messages show just the loss of it.
  MessageLog log;
  const HWND second = CreateWindow("Plain", "second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200, 0, 0,
                                   TestInstance(), nullptr);
  EXPECT_EQ(GetActiveWindow(), second);
  const std::set<UINT> act{WM_ACTIVATE, WM_NCACTIVATE};
  EXPECT_EQ(log.Joined(first, act), "WM_NCACTIVATE WM_ACTIVATE");
  EXPECT_EQ(log.Joined(second, act), "WM_NCACTIVATE WM_ACTIVATE");
  ASSERT_EQ(log.Of(first, WM_ACTIVATE).size(), 1u);
  EXPECT_EQ(log.Of(first, WM_ACTIVATE)[0].wParam, WA_INACTIVE);
  // For the window being deactivated, the low word of lParam names the window that takes over.
  EXPECT_EQ(LOWORD(log.Of(first, WM_ACTIVATE)[0].lParam), second);
  RunUntilIdle();
  log.Clear();
  // The first window covers 0 to 200 and the second starts at 300, so this point can hit the first
  // one alone.
  Click(100, 100);
  RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), first);
  ASSERT_EQ(log.Of(first, WM_ACTIVATE).size(), 1u);
  EXPECT_EQ(log.Of(first, WM_ACTIVATE)[0].wParam, WA_CLICKACTIVE);
  EXPECT_EQ(GetTopWindow(0), first) << "the activated window comes to the front";
  // Destroying the active window activates the next one.
  DestroyWindow(first);
  EXPECT_EQ(GetActiveWindow(), second);
}

TEST_F(InputTest, ADisabledOwnerGetsNoInputAndRaisesItsModalWindow) {
  const HWND owner = CreateWindow("Plain", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0,
                                  TestInstance(), nullptr);
  const HWND modal = CreateWindow("Plain", "modal", WS_POPUP | WS_CAPTION | WS_VISIBLE, 350, 50, 150, 100, owner, 0,
                                  TestInstance(), nullptr);
  // EnableWindow returns whether the window was disabled before the call: false here, true when
  // the owner is enabled again at the end.
  EXPECT_FALSE(EnableWindow(owner, FALSE));
  EXPECT_FALSE(IsWindowEnabled(owner));
  SetActiveWindow(owner);
  EXPECT_EQ(GetActiveWindow(), modal) << "a disabled window cannot be activated";
  RunUntilIdle();
  MessageLog log;
  // The bell is compared with its earlier count, so rings from before the click do not matter.
  const int bells = Display().BellCount();
  Click(100, 100);
  RunUntilIdle();
  EXPECT_TRUE(log.Of(owner, WM_LBUTTONDOWN).empty());
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_EQ(Display().BellCount(), bells + 1);
  EXPECT_TRUE(EnableWindow(owner, TRUE)) << "it was disabled";
  // The log was made after the owner was disabled, so this one message comes from enabling it
  // again.
  EXPECT_EQ(log.Of(owner, WM_ENABLE).size(), 1u);
  EXPECT_GT(GetWindowLong(modal, GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_EQ(GetParent(modal), owner) << "a popup's parent is its owner";
}

}  // namespace
