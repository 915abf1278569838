// The parts of a window the layer owns, with the mouse: hit-testing, the
// system-menu box (a double click closes), its menu's Close, the minimize
// and maximize boxes, moving by the caption and sizing by the frame.
#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::MessageLog;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

// Drives the frame of one overlapped window with the mouse and keyboard and checks the hit codes,
// commands, sizes and positions that result. SetUp creates the window and stores its screen
// rectangle in r, from which the helpers work out the centres of the caption and its boxes using
// system metrics. Because r is not updated afterwards, these points are right while the window
// stands at its first place; after a move or a maximize the tests read the rectangle again.
class NonClientTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterPlainClass("Plain");
    top = CreateWindow("Plain", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 300, 200, 0, 0, TestInstance(),
                       nullptr);
    RunUntilIdle();
    GetWindowRect(top, &r);
  }
  // Caption boxes are as wide as the caption band is high.
  int Box() const { return GetSystemMetrics(SM_CYCAPTION) - 1; }
  int Frame() const { return GetSystemMetrics(SM_CXFRAME); }
  // The window spans 100 to 400 across, so x is 250 here, halfway between the boxes at both ends.
  POINT CaptionMiddle() const { return POINT{(r.left + r.right) / 2, r.top + Frame() + Box() / 2}; }
  POINT SysBox() const { return POINT{r.left + Frame() + Box() / 2, r.top + Frame() + Box() / 2}; }
  POINT MaxBox() const { return POINT{r.right - Frame() - Box() / 2, r.top + Frame() + Box() / 2}; }
  // The minimize box lies left of the maximize box, so its centre is one full box width further
  // from the right edge.
  POINT MinBox() const { return POINT{r.right - Frame() - Box() - Box() / 2, r.top + Frame() + Box() / 2}; }
  HWND top = 0;
  RECT r{};
};

TEST_F(NonClientTest, HitTestCodes) {
  POINT client{10, 10};
  ClientToScreen(top, &client);
  struct Case {
    POINT p;
    LRESULT hit;
  };
  // The right and bottom of a RECT are exclusive, so the last pixel inside is at right - 1 or
  // bottom - 1. Near a corner the corner code has to win over the plain edge code, as the points
  // one or two pixels in from two edges show.
  const std::vector<Case> cases{
      {client, HTCLIENT},
      {CaptionMiddle(), HTCAPTION},
      {SysBox(), HTSYSMENU},
      {MinBox(), HTMINBUTTON},
      {MaxBox(), HTMAXBUTTON},
      {POINT{r.left + 1, (r.top + r.bottom) / 2}, HTLEFT},
      {POINT{r.right - 1, (r.top + r.bottom) / 2}, HTRIGHT},
      {POINT{(r.left + r.right) / 2, r.bottom - 1}, HTBOTTOM},
      {POINT{r.left + 1, r.top + 1}, HTTOPLEFT},
      {POINT{r.right - 2, r.bottom - 2}, HTBOTTOMRIGHT},
      {POINT{r.right + 5, r.bottom + 5}, HTNOWHERE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(c.p.x, c.p.y)), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(NonClientTest, DoubleClickOnTheSystemBoxClosesTheWindow) {
  MessageLog log;
  const POINT p = SysBox();
  Click(p.x, p.y).After(20).Click(p.x, p.y).After(20).Key(VK_ESCAPE);
  RunFor(200);
  EXPECT_FALSE(IsWindow(top));
  const std::string seen = log.Joined(0, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
  // The command leads to WM_CLOSE, whose default handling destroys the window, so the three
  // messages come in this order.
  EXPECT_EQ(seen, "WM_SYSCOMMAND WM_CLOSE WM_DESTROY");
}

TEST_F(NonClientTest, TheSystemMenusCloseItemClosesTheWindow) {
  MessageLog log;
  const POINT p = SysBox();
  Click(p.x, p.y);
  // Close is the last item: Up from nothing selected lands on it.
  After(50).Key(VK_UP).Key(VK_RETURN);
  RunFor(300);
  EXPECT_FALSE(IsWindow(top));
  const auto sys = log.Of(top, WM_SYSCOMMAND);
  // A single command also shows that opening the menu with the mouse sends no WM_SYSCOMMAND of its
  // own. The log is looked up by handle value, so it can still be read after the window is gone.
  ASSERT_EQ(sys.size(), 1u);
  EXPECT_EQ(sys[0].wParam, SC_CLOSE);
}

TEST_F(NonClientTest, MaximizeRestoreAndMinimizeBoxes) {
  MessageLog log;
  POINT p = MaxBox();
  Click(p.x, p.y);
  RunFor(100);
  EXPECT_TRUE(IsZoomed(top));
  ASSERT_FALSE(log.Of(top, WM_SIZE).empty());
  EXPECT_EQ(log.Of(top, WM_SIZE).back().wParam, SIZE_MAXIMIZED);
  RECT full;
  GetClientRect(top, &full);
  // The client area is as wide as the whole screen, so the sizing frame lies beyond the screen's
  // edges.
  EXPECT_EQ(full.right, kScreenWidth);
  // Maximized, the box restores (it sits at the screen's right edge now).
  RECT wr;
  GetWindowRect(top, &wr);
  p = POINT{wr.right - Frame() - Box() / 2, wr.top + Frame() + Box() / 2};
  Click(p.x, p.y);
  RunFor(100);
  EXPECT_FALSE(IsZoomed(top));
  GetWindowRect(top, &wr);
  EXPECT_EQ(wr.left, r.left);
  EXPECT_EQ(wr.bottom, r.bottom);
  // Pressing a box and leaving it before the release does nothing.
  p = MinBox();
  Drag(p, POINT{p.x - 100, p.y + 100});
  RunFor(100);
  EXPECT_FALSE(IsIconic(top));
  Click(p.x, p.y);
  RunFor(100);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_EQ(log.Of(top, WM_SIZE).back().wParam, SIZE_MINIMIZED);
  EXPECT_NE(GetActiveWindow(), top);
}

TEST_F(NonClientTest, DraggingTheCaptionMovesAndTheFrameSizes) {
  MessageLog log;
  const POINT c = CaptionMiddle();
  Drag(c, POINT{c.x + 30, c.y + 40}, 3);
  RunFor(100);
  RECT wr;
  GetWindowRect(top, &wr);
  EXPECT_EQ(wr.left, r.left + 30);
  EXPECT_EQ(wr.top, r.top + 40);
  EXPECT_EQ(wr.right - wr.left, r.right - r.left);
  EXPECT_FALSE(log.Of(top, WM_MOVE).empty());
  // After the move the window's right and bottom are 430 and 320, so the grip is at (428, 318). A
  // corner taken from r would now lie inside the window.
  const POINT corner{wr.right - 2, wr.bottom - 2};
  Drag(corner, POINT{corner.x + 50, corner.y - 20}, 2);
  RunFor(100);
  RECT sized;
  GetWindowRect(top, &sized);
  EXPECT_EQ(sized.left, wr.left);
  // The left edge stays in place while the size goes from 300 by 200 to 350 by 180.
  EXPECT_EQ(sized.right - sized.left, (r.right - r.left) + 50);
  EXPECT_EQ(sized.bottom - sized.top, (r.bottom - r.top) - 20);
  EXPECT_FALSE(log.Of(top, WM_SIZE).empty());
}

TEST_F(NonClientTest, CaptionDoubleClickMaximizesAndAltF4Closes) {
  const POINT c = CaptionMiddle();
  DoubleClick(c.x, c.y);
  RunFor(200);
  EXPECT_TRUE(IsZoomed(top));
  // When maximized, the caption starts at the top of the screen, so half its height is a point
  // inside it.
  DoubleClick(kScreenWidth / 2, GetSystemMetrics(SM_CYCAPTION) / 2);
  RunFor(200);
  EXPECT_FALSE(IsZoomed(top)) << "a second double click restores";
  Chord({VK_MENU, VK_F4});
  RunFor(100);
  EXPECT_FALSE(IsWindow(top));
}

}  // namespace
