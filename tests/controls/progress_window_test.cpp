/*
 * Runs the progress window on the simulated display and judges it by pixels, child captions and
 * window handles. The fixture installs the window reporter, so INITSLIDER opens the "Slider"
 * window, NEXTSLIDE moves the bar, renews the estimate and takes in input, and EXITSLIDER closes
 * it. The helpers look the window up by class on every call, so they follow a run that replaces
 * another.
 */
#include <gtest/gtest.h>

#include <string>

#include "velkat10/progress_window.h"
#include "window_fixture.h"

namespace {

using velkat10::test::ControlWindows;

class ProgressWindow : public ControlWindows {
 protected:
  void SetUp() override {
    ControlWindows::SetUp();
    previous = velkat10::SetProgressReporter(velkat10::ProgressWindowReporter());
  }
  void TearDown() override {
    // Closes a run the test left open while the window reporter is still installed and the windows
    // still exist.
    EXITSLIDER();
    velkat10::SetProgressReporter(previous);
    ControlWindows::TearDown();
  }
  HWND Slider() const { return FindWindow("Slider", nullptr); }
  HWND ChildWithText(const char* prefix) const {
    for (HWND c = GetWindow(Slider(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char text[64] = {};
      GetWindowText(c, text, sizeof text);
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      if (std::string(text).rfind(prefix, 0) == 0) return c;
    }
    return 0;
  }
  // Empty when no child's caption begins with "Still".
  std::string TimeLabel() const {
    char text[64] = {};
    HWND label = ChildWithText("Still");
    if (label) GetWindowText(label, text, sizeof text);
    return text;
  }
  // Columns of the bar that are dark on average: the inverted texture
  // (mostly 63) against the plain one (mostly 192).
  int DarkColumns() const {
    int columns = 0;
    // The area read is 256 columns from x = 20 and 14 rows from y = 41. Comparing the sum with 128
    // x 14 tests the column's average without dividing.
    for (int x = 20; x < 276; ++x) {
      int sum = 0;
      for (int y = 41; y < 55; ++y) sum += GetRValue(ScreenAt(Slider(), x, y));
      columns += sum < 128 * 14;
    }
    return columns;
  }
  std::shared_ptr<velkat10::ProgressReporter> previous;
};

TEST_F(ProgressWindow, OpensCentredWithItsChildren) {
  INITSLIDER(0, nullptr, "Working");
  Pump();
  HWND s = Slider();
  ASSERT_NE(s, 0);
  RECT r;
  GetWindowRect(s, &r);
  EXPECT_EQ(r.right - r.left, 296);
  EXPECT_EQ(r.bottom - r.top, 152);
  EXPECT_EQ(r.left, (640 - 296) / 2);
  EXPECT_EQ(r.top, (480 - 152) / 2);
  char caption[64];
  GetWindowText(s, caption, sizeof caption);
  EXPECT_STREQ(caption, "Processing state");
  EXPECT_NE(ChildWithText("Working"), 0);
  EXPECT_EQ(TimeLabel(), "Still 10 secs...");
  HWND stop = ChildWithText("()");
  ASSERT_NE(stop, 0);
  EXPECT_EQ(GetDlgCtrlID(stop), 983);
  EXITSLIDER();
  EXPECT_FALSE(IsWindow(s));
  EXPECT_FALSE(IsWindow(stop));
}

TEST_F(ProgressWindow, BarPositionAndTimeEstimate) {
  // The result is the start time in milliseconds; the waits below add to it, so they are measured
  // from the start of the run.
  const LONG start = INITSLIDER(parent, "Copy", "Copying");
  Pump();
  EXPECT_EQ(DarkColumns(), 0);
  EXPECT_EQ(NEXTSLIDE(50, 100), 1);
  EXPECT_EQ(DarkColumns(), 128);
  EXPECT_EQ(NEXTSLIDE(2000000, 4000000), 1);
  EXPECT_EQ(DarkColumns(), 128);  // 127 filled now; the bar is not cleared

  // Below one per cent the estimate is left alone.
  display->Wait(static_cast<uint32_t>(start) + 5000);
  const std::string before = TimeLabel();
  NEXTSLIDE(1, 1000);
  EXPECT_EQ(TimeLabel(), before);
  // 16.25 s for 20 %: 65 s to go.
  display->Wait(static_cast<uint32_t>(start) + 16250);
  NEXTSLIDE(20, 100);
  EXPECT_EQ(TimeLabel(), "Still 1:5");
}

TEST_F(ProgressWindow, StopButtonStopsUntilTheNextRun) {
  INITSLIDER(parent, "Copy", "Copying");
  Pump();
  HWND stop = ChildWithText("()");
  ASSERT_NE(stop, 0);
  const POINT p = ScreenPoint(stop, 40, 12);
  display->Click(p.x, p.y);
  int calls = 0;
  // The click is handled inside NEXTSLIDE, so the test keeps stepping until the answer changes.
  // The limit of 20 makes a lost click a failure instead of an endless loop.
  while (NEXTSLIDE(10, 100) == 1 && ++calls < 20) {
  }
  ASSERT_LT(calls, 20) << "the click never reached the stop button";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Processing not terminated!");
  EXPECT_EQ(Boxes()[0].owner, 0);
  EXPECT_EQ(Boxes()[0].type, MB_ICONHAND);
  EXPECT_EQ(NEXTSLIDE(20, 100), 0);
  EXPECT_EQ(NEXTSLIDE(30, 100), 0);
  EXITSLIDER();
  INITSLIDER(parent, "Copy", "Again");
  EXPECT_EQ(NEXTSLIDE(10, 100), 1);
}

TEST_F(ProgressWindow, ASecondRunReplacesAnOpenWindow) {
  INITSLIDER(0, "Copy", "First");
  // Kept now, because after the second start the lookup finds the new window.
  HWND first = Slider();
  INITSLIDER(0, "Copy", "Second");
  EXPECT_FALSE(IsWindow(first));
  EXPECT_NE(ChildWithText("Second"), 0);
}

TEST_F(ProgressWindow, WithoutItsClassOtherWindowsGetNoInput) {
  platform::ResetWindowManager();  // no "Slider" class: the window cannot be made
  // The reset dropped this class as well, so it is registered again before a button can be
  // created.
  ASSERT_TRUE(REGISTERVELBUT(instance));
  HWND b = CreateWindow("VelBut", "", WS_POPUP | WS_VISIBLE, 10, 10, 80, 24, 0, 0, instance, nullptr);
  INITSLIDER(0, "Copy", "Copying");
  EXPECT_EQ(Slider(), 0);
  // Only queues the key; the button would receive it if NEXTSLIDE dispatched messages for other
  // windows.
  PostMessage(b, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(NEXTSLIDE(1, 2), 1);
  EXPECT_TRUE(Boxes().empty());  // the button's key was not dispatched
  MSG msg;
  // PM_NOREMOVE looks without taking. Finding the key still queued shows that NEXTSLIDE did not
  // swallow it either.
  EXPECT_TRUE(PeekMessage(&msg, b, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

TEST_F(ProgressWindow, ZeroTotalStopsWithoutDrawing) {
  INITSLIDER(0, "Copy", "Copying");
  Pump();
  EXPECT_EQ(NEXTSLIDE(5, 0), 0);
  EXPECT_EQ(DarkColumns(), 0);
}

}  // namespace
