// Window classes, creation and destruction, and the messages on the way.
#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::MessageLog;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

// Follows windows from class registration through creation, use and destruction, checking return
// values and the messages sent on the way. Most tests register a class first, because CreateWindow
// returns 0 for an unknown name, and then read results through queries or a MessageLog. A log
// created after the windows leaves out their creation messages. Procedures that need to pass
// something back use static or global variables, since a window procedure cannot capture.
class WindowTest : public GuiTest {};

// The defaults give a visible 200 by 150 window, and the client size checks in the creation test
// depend on those numbers.
HWND MakeTop(const char* cls, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int x = 10, int y = 10, int w = 200,
             int h = 150) {
  return CreateWindow(cls, "Top", style, x, y, w, h, 0, 0, TestInstance(), nullptr);
}

TEST_F(WindowTest, CreationSendsCreateSizeMoveAndPaintComesWhenTheQueueIsEmpty) {
  RegisterPlainClass("Plain");
  MessageLog log;
  const HWND w = MakeTop("Plain");
  ASSERT_TRUE(IsWindow(w));
  // The set only chooses which messages are listed. Their order in the joined string is that of
  // arrival, so this list's own order has no effect.
  const std::set<UINT> order{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_PAINT, WM_ERASEBKGND};
  EXPECT_EQ(log.Joined(w, order), "WM_NCCREATE WM_CREATE WM_SIZE WM_MOVE WM_SHOWWINDOW");
  RunUntilIdle();
  EXPECT_EQ(log.Joined(w, order), "WM_NCCREATE WM_CREATE WM_SIZE WM_MOVE WM_SHOWWINDOW WM_PAINT WM_ERASEBKGND");
  // WM_SIZE carries the client size: the frame, caption and borders are the layer's.
  const auto sizes = log.Of(w, WM_SIZE);
  RECT client;
  GetClientRect(w, &client);
  ASSERT_EQ(sizes.size(), 1u);
  // WM_SIZE packs the width into the low word of lParam and the height into the high word.
  EXPECT_EQ(LOWORD(sizes[0].lParam), client.right);
  EXPECT_EQ(HIWORD(sizes[0].lParam), client.bottom);
  EXPECT_LT(client.right, 200);
  EXPECT_LT(client.bottom, 150);
}

TEST_F(WindowTest, CreateParamsReachWmCreateAndMinusOneRefusesTheWindow) {
  static void* seen = nullptr;
  static bool refuse = false;
  RegisterPlainClass("Params", 0, 0, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CREATE) {
      // lpCreateParams is the last argument of CreateWindow, here the address of token.
      seen = reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams;
      return refuse ? -1 : 0;
    }
    return DefWindowProc(h, m, wp, lp);
  });
  int token = 0;
  const HWND w = CreateWindow("Params", "", WS_POPUP, 0, 0, 10, 10, 0, 0, TestInstance(), &token);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(seen, &token);
  refuse = true;
  // The answer -1 to WM_CREATE makes CreateWindow give up the window and return 0. The line after
  // it gets the same 0 because its class does not exist.
  EXPECT_EQ(CreateWindow("Params", "", WS_POPUP, 0, 0, 10, 10, 0, 0, TestInstance(), nullptr), 0);
  EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0, TestInstance(), nullptr), 0);
  refuse = false;
}

TEST_F(WindowTest, ClassRegistrationIsPerInstanceUnlessGlobal) {
  // One structure serves all the registrations below. Only the name, instance or style changes
  // between calls, so each result comes down to that one difference.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VelBut";
  wc.hInstance = 0x0101;
  EXPECT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(&wc), 0) << "the same class twice for one instance";
  wc.lpszClassName = "velbut";
  EXPECT_EQ(RegisterClass(&wc), 0) << "names compare without case";
  wc.hInstance = 0x0102;
  EXPECT_NE(RegisterClass(&wc), 0) << "another instance has classes of its own";
  // A window of one instance does not find the class of another.
  EXPECT_EQ(CreateWindow("VelBut", "", WS_POPUP, 0, 0, 5, 5, 0, 0, 0x0103, nullptr), 0);
  const HWND w = CreateWindow("VelBut", "", WS_POPUP, 0, 0, 5, 5, 0, 0, 0x0102, nullptr);
  EXPECT_TRUE(IsWindow(w));
  // The class can go only when its last window has gone, so the same call succeeds after
  // DestroyWindow and fails again once the class is removed.
  EXPECT_FALSE(UnregisterClass("VelBut", 0x0102)) << "a window of the class still exists";
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("VelBut", 0x0102));
  EXPECT_FALSE(UnregisterClass("VelBut", 0x0102));

  wc.lpszClassName = "Shared";
  wc.style = CS_GLOBALCLASS;
  EXPECT_NE(RegisterClass(&wc), 0);
  // The class was registered under 0x0102, and CS_GLOBALCLASS is what lets instance 0x0199 find
  // it.
  EXPECT_TRUE(IsWindow(CreateWindow("Shared", "", WS_POPUP, 0, 0, 5, 5, 0, 0, 0x0199, nullptr)));
}

TEST_F(WindowTest, ExtraBytesAndWindowLongs) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // Six bytes hold words at offsets 0, 2 and 4. A word at 5 would need bytes 5 and 6, one past the
  // end, so reading there gives 0.
  wc.cbWndExtra = 6;
  wc.hInstance = TestInstance();
  wc.lpszClassName = "Extra";
  RegisterClass(&wc);
  const HWND parent = MakeTop("Extra");
  // For a WS_CHILD window the menu argument carries the control id, which is how 77 is found by
  // GWL_ID, GetDlgCtrlID and GetDlgItem.
  const HWND child = CreateWindow("Extra", "kid", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 1, 2, 30, 40, parent,
                                  static_cast<HMENU>(77), TestInstance(), nullptr);
  EXPECT_EQ(GetWindowWord(child, 0), 0);
  // SetWindowWord returns the previous value, and the extra bytes start out as zero.
  EXPECT_EQ(SetWindowWord(child, 4, 0xBEEF), 0);
  EXPECT_EQ(GetWindowWord(child, 4), 0xBEEF);
  EXPECT_EQ(GetWindowWord(child, 5), 0) << "beyond the extra bytes";
  EXPECT_EQ(GetWindowLong(child, GWL_ID), 77);
  EXPECT_EQ(GetDlgCtrlID(child), 77);
  EXPECT_EQ(GetDlgItem(parent, 77), child);
  EXPECT_EQ(GetWindowLong(child, GWL_STYLE) & (WS_CHILD | WS_TABSTOP), WS_CHILD | WS_TABSTOP);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_TRUE(IsChild(parent, child));
  char text[8];
  EXPECT_EQ(GetWindowText(child, text, sizeof text), 3);
  EXPECT_STREQ(text, "kid");
  SetWindowText(child, "a longer text");
  // The terminator takes one of the 8 bytes, so 7 of the 13 characters fit and the result does not
  // count the terminator.
  EXPECT_EQ(GetWindowText(child, text, sizeof text), 7) << "cut at the buffer";
  EXPECT_STREQ(text, "a longe");
  EXPECT_EQ(GetWindowTextLength(child), 13);
}

LRESULT CALLBACK Upper(HWND h, UINT m, WPARAM wp, LPARAM lp);
// Upper forwards every message through this pointer, so it has to be set before the subclassed
// window receives its next message.
WNDPROC original = nullptr;
LRESULT CALLBACK Upper(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Only the text being set is replaced. Reading it back passes through unchanged, so
  // GetWindowText shows what was really stored.
  if (m == WM_SETTEXT) return CallWindowProc(original, h, m, wp, reinterpret_cast<LPARAM>("SUBCLASSED"));
  return CallWindowProc(original, h, m, wp, lp);
}

TEST_F(WindowTest, SubclassingThroughTheWindowProcedureLong) {
  RegisterPlainClass("Plain");
  const HWND w = MakeTop("Plain");
  original = reinterpret_cast<WNDPROC>(SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Upper)));
  ASSERT_NE(original, nullptr);
  SetWindowText(w, "plain");
  char text[32];
  GetWindowText(w, text, sizeof text);
  EXPECT_STREQ(text, "SUBCLASSED");
}

TEST_F(WindowTest, DestroyingSendsDestroyToTheWindowThenItsChildrenAndFreesThemAll) {
  RegisterPlainClass("Plain");
  const HWND top = MakeTop("Plain");
  const HWND child = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 0, TestInstance(), nullptr);
  const HWND grandchild =
      CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child, 0, TestInstance(), nullptr);
  // WS_POPUP with a parent handle makes this window owned by top rather than its child, so it is
  // destroyed separately and ahead of top.
  const HWND owned = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 5, 5, top, 0, TestInstance(), nullptr);
  MessageLog log;
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<std::string> seen;
  for (const auto& e : log.Entries()) {
    if (e.message != WM_DESTROY && e.message != WM_NCDESTROY) continue;
    // A handle that matches none of the first three is labelled owned, so messages from an
    // unexpected window would also show up in the comparison.
    const char* who = e.hwnd == top ? "top" : e.hwnd == child ? "child" : e.hwnd == grandchild ? "grandchild" : "owned";
    seen.push_back(std::string(who) + ":" + platform::MessageName(e.message));
  }
  // WM_DESTROY travels from top down to the grandchild and WM_NCDESTROY comes back up, so a parent
  // gets its last message after its children have had theirs. The owned window finishes both
  // before top starts.
  const std::vector<std::string> expected{"owned:WM_DESTROY",       "owned:WM_NCDESTROY",     "top:WM_DESTROY",
                                          "child:WM_DESTROY",       "grandchild:WM_DESTROY", "grandchild:WM_NCDESTROY",
                                          "child:WM_NCDESTROY",     "top:WM_NCDESTROY"};
  EXPECT_EQ(seen, expected);
  for (HWND h : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WindowTest, ChildrenKeepTheOrderTheyWereMadeInAndTopLevelWindowsComeToTheFront) {
  RegisterPlainClass("Plain");
  const HWND top = MakeTop("Plain");
  std::vector<HWND> made;
  for (int i = 0; i < 3; ++i)
    made.push_back(CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, i * 10, 0, 5, 5, top, 0, TestInstance(), nullptr));
  std::vector<HWND> order;
  for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  // Walking from GW_CHILD through GW_HWNDNEXT goes front to back, so each new child was placed
  // behind its siblings. A new top-level window goes in front, as the next lines check.
  EXPECT_EQ(order, made);
  const HWND second = MakeTop("Plain");
  EXPECT_EQ(GetTopWindow(0), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), top);
  // The flags make the four zeros ignored. SWP_NOACTIVATE is not given, so raising the window also
  // activates it.
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(0), top);
  EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(WindowTest, FindWindowByClassAndTitle) {
  RegisterPlainClass("MorveloAppl");
  RegisterPlainClass("Other");
  const HWND a = CreateWindow("MorveloAppl", "Morvelo", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0, 0, TestInstance(), nullptr);
  const HWND b = CreateWindow("Other", "Morvelo", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0, 0, TestInstance(), nullptr);
  EXPECT_EQ(FindWindow("morveloappl", nullptr), a);
  // Both windows carry the title Morvelo, so the class name decides. Neither has WS_VISIBLE, and
  // hidden windows are still found.
  EXPECT_EQ(FindWindow("Other", "Morvelo"), b);
  EXPECT_EQ(FindWindow(nullptr, "Nothing"), 0);
  EXPECT_EQ(FindWindow("Other", "morvelo"), 0) << "titles compare exactly";
}

TEST_F(WindowTest, DefaultPositionAndSizeForOverlappedWindows) {
  RegisterPlainClass("Plain");
  // CW_USEDEFAULT as x or as width covers the pair, so the zeros given for y and height are not
  // used as values.
  const HWND w = CreateWindow("Plain", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, 0, 0,
                              TestInstance(), nullptr);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_GT(r.right - r.left, kScreenWidth / 2);
  EXPECT_GT(r.bottom - r.top, kScreenHeight / 2);
  ShowWindow(w, SW_SHOWMAXIMIZED);
  RECT c;
  GetClientRect(w, &c);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(c.right, kScreenWidth) << "the frame lies just outside the screen";
  EXPECT_EQ(origin.x, 0);
  // The client area starts below the caption, so its height alone falls short of the screen.
  // Adding the origin's y gives its bottom edge in screen coordinates.
  EXPECT_EQ(origin.y + c.bottom, kScreenHeight);
}

TEST_F(WindowTest, AResizedScreenRefitsMaximizedWindows) {
  RegisterPlainClass("Plain");
  const HWND w = MakeTop("Plain", WS_OVERLAPPEDWINDOW);
  ShowWindow(w, SW_SHOWMAXIMIZED);
  RunUntilIdle();
  // Created after maximizing, so a WM_SIZE found in the log can only come from the screen's new
  // size.
  MessageLog log;
  Display().Resize(800, 600);
  RunUntilIdle();
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 800);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  // Must stop the test when the list is empty, because back() on an empty vector is undefined.
  ASSERT_FALSE(log.Of(w, WM_SIZE).empty());
  EXPECT_EQ(log.Of(w, WM_SIZE).back().wParam, SIZE_MAXIMIZED);
}

}  // namespace
