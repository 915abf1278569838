// Painting: update regions, erasing with the class brush, clipping of
// overlapping windows and children, and repainting what moves uncover.
#include <gtest/gtest.h>

#include <vector>

#include "morvelo/gui_harness.h"
#include "platform/gdi.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::MessageLog;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

// Checks painting by reading screen pixels and counting WM_PAINT messages. Windows of the Solid
// class fill themselves with one flat colour, so a single pixel tells which window painted last at
// that point. Moving, hiding, destroying or invalidating a window just marks areas as needing
// paint; the pixels change once RunUntilIdle or UpdateWindow lets the paint happen, so the tests
// run one of these before they look. Test points are chosen to lie in one window or in the overlap
// of two.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Paints its whole client area in the colour kept in its first window word
// (0 red, 1 blue, 2 green), and counts its paints in the second.
LRESULT CALLBACK SolidProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(h, &ps);
    const COLORREF colours[] = {kRed, kBlue, kGreen};
    // The remainder keeps the index inside the three colours whatever the word holds.
    const HBRUSH b = CreateSolidBrush(colours[GetWindowWord(h, 0) % 3]);
    RECT r;
    GetClientRect(h, &r);
    // The fill covers the whole client area, but the DC from BeginPaint is clipped to the part
    // that needs painting.
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    SetWindowWord(h, 2, static_cast<WORD>(GetWindowWord(h, 2) + 1));
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

class PaintTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = SolidProc;
    // Four extra bytes hold two 16-bit words: the colour at offset 0 and the paint count at offset
    // 2. SolidProc and Paints rely on this layout.
    wc.cbWndExtra = 4;
    wc.hInstance = TestInstance();
    // White is none of the three test colours, so a place that was erased but not painted would
    // stand out.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Solid";
    RegisterClass(&wc);
  }
  // The colour is stored after CreateWindow returns. That is early enough, because the first
  // WM_PAINT waits for the message loop; until then the word is zero, which means red.
  HWND Solid(int colour, DWORD style, int x, int y, int w, int h, HWND parent = 0) {
    const HWND hwnd = CreateWindow("Solid", "", style, x, y, w, h, parent, 0, TestInstance(), nullptr);
    SetWindowWord(hwnd, 0, static_cast<WORD>(colour));
    return hwnd;
  }
  // The count grows from creation on, so a test compares two readings to see the paints in
  // between.
  static int Paints(HWND h) { return GetWindowWord(h, 2); }
};

// The back window covers 10 to 110 and the front one 60 to 160 in both directions. So (20, 20) is
// in the back window alone, (70, 70) in both and (150, 150) in the front one alone.
TEST_F(PaintTest, OverlappingWindowsPaintOnlyWhereTheyShow) {
  const HWND back = Solid(0, WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
  const HWND front = Solid(1, WS_POPUP | WS_VISIBLE, 60, 60, 100, 100);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(20, 20), kRed);
  EXPECT_EQ(ScreenPixel(70, 70), kBlue) << "the front window is not overdrawn by the one behind";
  EXPECT_EQ(ScreenPixel(150, 150), kBlue);
  // Painting the back window again keeps off the front one.
  InvalidateRect(back, nullptr, TRUE);
  // UpdateWindow paints before it returns, so the pixel can be checked without running the loop.
  UpdateWindow(back);
  EXPECT_EQ(ScreenPixel(70, 70), kBlue);
  // A DC from GetDC is clipped the same way.
  const HDC dc = GetDC(back);
  RECT all{0, 0, 100, 100};
  const HBRUSH green = CreateSolidBrush(kGreen);
  FillRect(dc, &all, green);
  DeleteObject(green);
  ReleaseDC(back, dc);
  // The green was drawn straight to the window and not through WM_PAINT. It would be lost at the
  // next paint, so it is read before the loop runs again.
  EXPECT_EQ(ScreenPixel(20, 20), kGreen);
  EXPECT_EQ(ScreenPixel(70, 70), kBlue);
  (void)front;
}

TEST_F(PaintTest, MovingHidingAndDestroyingRepaintWhatTheyUncover) {
  const HWND back = Solid(0, WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  const HWND front = Solid(1, WS_POPUP | WS_VISIBLE, 50, 50, 60, 60);
  RunUntilIdle();
  ASSERT_EQ(ScreenPixel(60, 60), kBlue);
  // The front window moves from 50..110 to 120..180, which uncovers (60, 60) and covers (130,
  // 130).
  MoveWindow(front, 120, 120, 60, 60, TRUE);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(60, 60), kRed) << "the uncovered part of the back window is painted again";
  EXPECT_EQ(ScreenPixel(130, 130), kBlue);
  ShowWindow(front, SW_HIDE);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(130, 130), kRed);
  // SW_SHOWNA shows the window without activating it.
  ShowWindow(front, SW_SHOWNA);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(130, 130), kBlue);
  DestroyWindow(front);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(130, 130), kRed);
  // The desktop shows where nothing is.
  DestroyWindow(back);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(130, 130), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(PaintTest, ClipChildrenKeepsTheParentOffItsChildren) {
  for (const bool clip : {true, false}) {
    const HWND parent = Solid(0, WS_POPUP | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0), 0, 0, 200, 200);
    const HWND child = Solid(1, WS_CHILD | WS_VISIBLE, 20, 20, 50, 50, parent);
    RunUntilIdle();
    ASSERT_EQ(ScreenPixel(30, 30), kBlue);
    const int before = Paints(child);
    // The parent paints over its whole client area; without the style the
    // child is invalidated with it and paints last.
    InvalidateRect(parent, nullptr, FALSE);
    RunUntilIdle();
    EXPECT_EQ(ScreenPixel(30, 30), kBlue);
    // The child paints once more without WS_CLIPCHILDREN, because the parent has just painted over
    // it. With the style its pixels were never touched, so it has nothing to do.
    EXPECT_EQ(Paints(child) - before, clip ? 0 : 1) << (clip ? "with" : "without") << " WS_CLIPCHILDREN";
    // Destroying the parent takes its child along, so the next round starts without windows from
    // this one.
    DestroyWindow(parent);
  }
}

TEST_F(PaintTest, UncoveredParentsPaintUnderTheirChildrenUnlessTheyClipThem) {
  // A child that draws nothing shows what its parent painted under it.
  RegisterPlainClass("Clear");
  for (const bool clip : {false, true}) {
    const HWND parent = Solid(0, WS_POPUP | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0), 0, 0, 200, 200);
    const HWND clear = CreateWindow("Clear", "", WS_CHILD | WS_VISIBLE, 20, 20, 50, 50, parent, 0, TestInstance(), nullptr);
    RunUntilIdle();
    // Read before the cover appears, this is the colour the parent left in the child's place. It
    // is checked in the round without clipping, where the parent does paint there.
    const COLORREF under = ScreenPixel(30, 30);
    const HWND cover = Solid(1, WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    RunUntilIdle();
    ASSERT_EQ(ScreenPixel(30, 30), kBlue);
    MessageLog log;
    DestroyWindow(cover);
    RunUntilIdle();
    if (clip) {
      // The blue is what the destroyed cover left on the screen: the parent is clipped away from
      // this area and the child draws nothing over it.
      EXPECT_EQ(ScreenPixel(30, 30), kBlue) << "the parent keeps off its child";
    } else {
      EXPECT_EQ(under, kRed);
      EXPECT_EQ(ScreenPixel(30, 30), kRed) << "the parent painted under its child";
    }
    // This point was under the cover but lies outside the child, which ends at 70, so the parent
    // repaints it in both rounds.
    EXPECT_EQ(ScreenPixel(90, 90), kRed);
    // The parent first, then its child.
    std::vector<HWND> order;
    for (const auto& e : log.Entries())
      if (e.message == WM_PAINT) order.push_back(e.hwnd);
    EXPECT_EQ(order, (std::vector<HWND>{parent, clear})) << (clip ? "with" : "without") << " WS_CLIPCHILDREN";
    DestroyWindow(parent);
  }
}

TEST_F(PaintTest, SiblingsOverlapUnlessTheBackOneClipsItself) {
  for (const bool clip : {false, true}) {
    const HWND parent = Solid(2, WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // Children made later lie behind: front is made first.
    const HWND front = Solid(0, WS_CHILD | WS_VISIBLE, 10, 10, 60, 60, parent);
    const HWND back = Solid(1, WS_CHILD | WS_VISIBLE | (clip ? WS_CLIPSIBLINGS : 0), 40, 40, 60, 60, parent);
    // GW_HWNDNEXT gives the next window below, which confirms the stacking order the colours below
    // depend on.
    ASSERT_EQ(GetWindow(front, GW_HWNDNEXT), back);
    RunUntilIdle();
    // Without the style the back one paints after the front one, over it.
    EXPECT_EQ(ScreenPixel(50, 50), clip ? kRed : kBlue) << (clip ? "with" : "without") << " WS_CLIPSIBLINGS";
    EXPECT_EQ(ScreenPixel(20, 20), kRed);
    EXPECT_EQ(ScreenPixel(90, 90), kBlue);
    // The cover is green, so red or blue at (50, 50) afterwards can come from a fresh paint alone
    // and not from old pixels.
    const HWND cover = Solid(2, WS_POPUP | WS_VISIBLE, 30, 30, 30, 30);
    RunUntilIdle();
    DestroyWindow(cover);
    RunUntilIdle();
    EXPECT_EQ(ScreenPixel(50, 50), clip ? kRed : kBlue) << "uncovered, in the same order";
    DestroyWindow(parent);
  }
}

TEST_F(PaintTest, InvalidAreasMergeIntoOnePaintWithTheirBounds) {
  // These are static because the window procedure below is a lambda without captures, which can
  // reach static locals but not ordinary ones.
  static RECT painted{};
  static int paints = 0;
  static BOOL erased = FALSE;
  RegisterPlainClass("Merge", 0, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                     [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                       if (m == WM_PAINT) {
                         PAINTSTRUCT ps;
                         BeginPaint(h, &ps);
                         painted = ps.rcPaint;
                         // The value is true when BeginPaint leaves fErase at zero, which this
                         // test reads as the background having been erased during the call.
                         erased = !ps.fErase;
                         ++paints;
                         EndPaint(h, &ps);
                         return 0;
                       }
                       return DefWindowProc(h, m, wp, lp);
                     });
  const HWND w = CreateWindow("Merge", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, TestInstance(), nullptr);
  RunUntilIdle();
  // Creation already caused a paint, so the count starts again before the part being measured.
  paints = 0;
  // The two areas do not touch. Their common bounds run from (10, 10) to (60, 70), and that
  // rectangle is expected both from GetUpdateRect and in rcPaint.
  const RECT a{10, 10, 20, 20}, b{50, 40, 60, 70};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.bottom, 70);
  RunUntilIdle();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.top, 10);
  EXPECT_EQ(painted.right, 60);
  EXPECT_EQ(painted.bottom, 70);
  EXPECT_FALSE(erased);
  // BeginPaint cleared the update region, so nothing is left to report.
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  // Erasing fills the invalid area with the class brush, and only that.
  const HDC dc = GetDC(w);
  const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT all{0, 0, 100, 100};
  // The window is made white first because the class brush is black. The handler draws nothing
  // itself, so black at (15, 15) must come from the erase, and white at (30, 30) shows that the
  // erase stayed inside a.
  FillRect(dc, &all, white);
  ReleaseDC(w, dc);
  InvalidateRect(w, &a, TRUE);
  RunUntilIdle();
  EXPECT_TRUE(erased);
  EXPECT_EQ(ScreenPixel(15, 15), RGB(0, 0, 0));
  EXPECT_EQ(ScreenPixel(30, 30), RGB(255, 255, 255));
  // A validated area needs no paint.
  paints = 0;
  InvalidateRect(w, &a, FALSE);
  ValidateRect(w, nullptr);
  RunUntilIdle();
  EXPECT_EQ(paints, 0);
}

TEST_F(PaintTest, PaintComesOnlyWhenNothingElseIsQueued) {
  RegisterPlainClass("Plain");
  MessageLog log;
  const HWND w = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, TestInstance(), nullptr);
  // The new window already needs painting when these two messages are posted, yet its WM_PAINT is
  // delivered after both.
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER + 2, 0, 0);
  RunUntilIdle();
  EXPECT_EQ(log.Joined(w, {WM_USER + 1, WM_USER + 2, WM_PAINT}), "WM_USER+1 WM_USER+2 WM_PAINT");
}

TEST_F(PaintTest, FramesAreDrawnByTheLayer) {
  RegisterPlainClass("Framed", 0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const HWND active = CreateWindow("Framed", "Active", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, 0,
                                   TestInstance(), nullptr);
  const HWND child =
      CreateWindow("Framed", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 40, active, 0, TestInstance(), nullptr);
  RunUntilIdle();
  RECT wr, cr;
  GetWindowRect(active, &wr);
  GetClientRect(active, &cr);
  POINT origin{0, 0};
  ClientToScreen(active, &origin);
  EXPECT_EQ(ScreenPixel(wr.left, wr.top), RGB(0, 0, 0)) << "black outline";
  // This point lies in the caption. The same point is read again once another window is active, so
  // the colour change comes from the activation alone; the second window starts at 380 and does
  // not cover it.
  EXPECT_EQ(ScreenPixel(wr.left + 40, wr.top + 10), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(ScreenPixel(origin.x + 1, origin.y + 1), RGB(255, 255, 255)) << "client erased with the class brush";
  // The child's border is its outermost pixel, inside the parent's client area.
  EXPECT_EQ(ClientPixel(active, 10, 10), RGB(0, 0, 0));
  // The one-pixel border takes the child's outer edge, so its client area starts at (11, 11) in
  // the parent and is white there.
  EXPECT_EQ(ClientPixel(child, 0, 0), RGB(255, 255, 255));
  // A second top-level window takes the activation: the first turns inactive.
  CreateWindow("Framed", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 380, 20, 200, 100, 0, 0, TestInstance(), nullptr);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(wr.left + 40, wr.top + 10), GetSysColor(COLOR_INACTIVECAPTION));
  Snapshot("frames.png");
}

}  // namespace
