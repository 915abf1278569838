#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "shell/sample_view.h"
#include "shell/sample_view_state.h"
#include "shell/shell.h"
#include "shell/status_bar.h"
#include "shell_fixture.h"
#include "wave/current_wave.h"

namespace morvelo::test {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

class SampleView : public ShellTest {
 protected:
  // A view whose client area is `width` x `height`, with the status bar.
  void MakeView(int width, int height = 120) {
    RegisterPlainClass("ViewParent", 0, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    parent = CreateWindow("ViewParent", "", WS_POPUP | WS_VISIBLE, 0, 0, width + 40, height + 80, 0, 0,
                          TestInstance(), nullptr);
    CreateSampleView(parent);
    CreateStatusBar(parent);
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, WS_CHILD | WS_BORDER, FALSE);
    MoveWindow(sampleView, 10, 10, outer.right - outer.left, outer.bottom - outer.top, TRUE);
    RunUntilIdle();
    RECT client;
    GetClientRect(sampleView, &client);
    ASSERT_EQ(client.right, width);
    ASSERT_EQ(client.bottom, height);
  }
  POINT At(int x, int y = 60) { return OnScreen(sampleView, x, y); }
  void RightClick(int x = 50) {
    const POINT p = At(x);
    Click(p.x, p.y, platform::MouseButton::Right);
    RunUntilIdle();
  }
  void DragTo(int from, int to) {
    Drag(At(from), At(to));
    RunUntilIdle();
  }
  // Black (selected) pixels in a client column of the view, inside its
  // etched frame.
  int BlackIn(int x) {
    RECT client;
    GetClientRect(sampleView, &client);
    int count = 0;
    for (int y = 2; y < client.bottom - 2; ++y)
      if (ClientPixel(sampleView, x, y) == kBlack) ++count;
    return count;
  }
  // The sample under a client x, as the view maps it (client width - 16).
  DWORD Under(int x, DWORD length, int width) {
    const uint64_t d = x < 8 ? 0 : static_cast<uint64_t>(x - 8);
    const uint64_t s = d * length / static_cast<uint64_t>(width - 16);
    return static_cast<DWORD>(s > length - 1 ? length - 1 : s);
  }
  static std::vector<uint8_t> Loud(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = i % 2 ? 16 : 240;
    return bytes;
  }
  HWND parent = 0;
};

TEST_F(SampleView, RightClickSelectsEverythingAndShowsTheRange) {
  MakeView(216);
  HoldSound(Loud(1000));
  RunUntilIdle();
  DragTo(20, 30);
  EXPECT_EQ(BlackIn(100), 0);
  RightClick();
  EXPECT_EQ(CurrentWave.selectionStart, 0u);
  EXPECT_EQ(CurrentWave.selectionEnd, 999u);
  EXPECT_STREQ(StatusField(0), "0-999");
  // 196 columns of 5 bytes: every column ends inside the selection.
  for (int x : {10, 100, 205}) EXPECT_GT(BlackIn(x), 40) << x;
}

struct DragCase {
  const char* name;
  int from, to;   // client x of press and release
  int start, end; // client x whose sample starts and ends the selection
};
void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

class SampleViewDrag : public SampleView, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SampleViewDrag, SelectsTheBytesUnderPressAndRelease) {
  const DragCase& c = GetParam();
  const DWORD length = 1000;
  MakeView(216);
  HoldSound(Loud(length));
  RunUntilIdle();
  DragTo(c.from, c.to);
  const DWORD start = Under(c.start, length, 216), end = Under(c.end, length, 216);
  EXPECT_EQ(CurrentWave.selectionStart, start);
  EXPECT_EQ(CurrentWave.selectionEnd, end);
  EXPECT_EQ(std::string(StatusField(0)), std::to_string(start) + "-" + std::to_string(end));
}

INSTANTIATE_TEST_SUITE_P(
    Drags, SampleViewDrag,
    ::testing::Values(DragCase{"LeftToRight", 58, 108, 58, 108},
                      // Right to left: from the press point to the pixel just right of it.
                      DragCase{"RightToLeft", 108, 58, 108, 109},
                      // Left of the drawing area the selection starts at byte 0.
                      DragCase{"FromTheMargin", 3, 60, 8, 60},
                      // Past the right end it stops at the last byte.
                      DragCase{"PastTheEnd", 100, 215, 100, 215}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SampleView, DragShowsTheBandWhileItLastsAndTheHighlightAfter) {
  MakeView(216);
  HoldSound(Loud(1000));
  RunUntilIdle();
  const COLORREF before = ClientPixel(sampleView, 80, 2);
  const POINT from = At(60), to = At(100);
  Display().MoveTo(from.x, from.y).Press().MoveTo(to.x, to.y);
  RunUntilIdle();
  // The XOR band's right edge runs the full height; the status follows the mouse.
  EXPECT_NE(ClientPixel(sampleView, 100, 2), before);
  EXPECT_EQ(std::string(StatusField(0)),
            std::to_string(Under(60, 1000, 216)) + "-" + std::to_string(Under(100, 1000, 216)));
  // The release repaints the whole view (the background's texture is laid
  // anew, so the band's pixels are gone with it).
  MessageLog log;
  Display().Release();
  RunUntilIdle();
  EXPECT_EQ(log.Of(sampleView, WM_PAINT).size(), 1u);
  EXPECT_GT(BlackIn(80), 40);
  EXPECT_EQ(BlackIn(150), 0);
}

TEST_F(SampleView, LongSoundsSelectWithoutOverflowAndDrawBothHalves) {
  // 16 MB over 196 columns: 81632 bytes a column, past a signed 16-bit
  // count, and d * length past 32 bits.
  const DWORD length = 16'000'000;
  std::vector<uint8_t> bytes(length, 128);
  std::memcpy(bytes.data() + length / 2, Loud(length / 2).data(), length / 2);
  MakeView(216);
  HoldSound(bytes);
  RunUntilIdle();
  EXPECT_EQ(samplesPerColumn, length / 196);
  RightClick();
  EXPECT_EQ(BlackIn(40), 1);   // silence: the middle line only
  EXPECT_GT(BlackIn(180), 40); // the loud half
  DragTo(158, 208);
  EXPECT_EQ(CurrentWave.selectionStart, 12'000'000u);
  EXPECT_EQ(CurrentWave.selectionEnd, 15'999'999u);
}

TEST_F(SampleView, ViewsWiderThanTheCacheAreDrawnToTheirRightEdge) {
  Display().Resize(1700, 400);
  RunUntilIdle();
  MakeView(1600);
  HoldSound(Loud(100'000));
  RightClick();
  for (int x : {500, 1100, 1500, 1589}) EXPECT_GT(BlackIn(x), 40) << x;
}

TEST_F(SampleView, ShortSoundsSpreadOverTheWidthAndTheirCursorMoves) {
  // 20 bytes over 196 columns: silence, and a spike in the last byte.
  std::vector<uint8_t> bytes(20, 128);
  bytes[19] = 0;
  MakeView(216);
  HoldSound(bytes);
  RightClick();
  EXPECT_EQ(samplesPerColumn, 0u);
  // Byte 19 covers the last tenth of the columns (below the rounding of the
  // final one, which ends past the selection).
  EXPECT_GT(BlackIn(200), 40);
  EXPECT_EQ(BlackIn(100), 1);

  const COLORREF plain = ClientPixel(sampleView, 8 + 10 * 196 / 20, 5);
  DrawPlayCursor(10);
  EXPECT_EQ(ClientPixel(sampleView, 8 + 10 * 196 / 20, 5), plain ^ RGB(255, 0, 255));
  DrawPlayCursor(15);
  EXPECT_EQ(ClientPixel(sampleView, 8 + 10 * 196 / 20, 5), plain);
}

TEST_F(SampleView, ShortSoundsHighlightTheColumnsOfEverySelectedByte) {
  // 20 silent bytes over 196 columns (from client x 10, inside the frame):
  // column k shows byte k * 20 / 196, and
  // a selected column is one black pixel on the middle line.
  MakeView(216);
  HoldSound(std::vector<uint8_t>(20, 128));
  struct Case {
    DWORD start, end;
  };
  for (const Case c : {Case{0, 0}, Case{0, 3}, Case{7, 12}, Case{19, 19}, Case{0, 19}}) {
    CurrentWave.selectionStart = c.start;
    CurrentWave.selectionEnd = c.end;
    InvalidateRect(sampleView, nullptr, TRUE);
    RunUntilIdle();
    for (int k = 0; k < 196; ++k) {
      const DWORD byte = static_cast<DWORD>(k * 20 / 196);
      EXPECT_EQ(BlackIn(10 + k), byte >= c.start && byte <= c.end ? 1 : 0)
          << "column " << k << " for " << c.start << "-" << c.end;
    }
  }
}

TEST_F(SampleView, PlayCursorIsTwoXorLinesAtTheSelectionStartPlusPosition) {
  MakeView(216);
  HoldSound(Loud(1960));  // 10 bytes a column
  RightClick();
  DragTo(58, 108);
  const DWORD start = CurrentWave.selectionStart;
  const int x = 8 + static_cast<int>((start + 300) / 10);
  const COLORREF left = ClientPixel(sampleView, x, 3), right = ClientPixel(sampleView, x + 1, 3);
  DrawPlayCursor(300);
  EXPECT_EQ(playCursorPos, static_cast<LONG>(start + 300));
  EXPECT_EQ(ClientPixel(sampleView, x, 3), left ^ RGB(255, 0, 255));
  EXPECT_EQ(ClientPixel(sampleView, x + 1, 3), right ^ RGB(255, 0, 255));
  // A repaint removes the cursor: the next one does not XOR it away again.
  InvalidateRect(sampleView, nullptr, TRUE);
  RunUntilIdle();
  EXPECT_EQ(playCursorPos, -1);
}

TEST_F(SampleView, SelectionChangesRepaintFromTheCacheAndRefreshRereads) {
  MakeView(216);
  std::vector<uint8_t> bytes(1960, 128);
  HoldSound(bytes);
  RunUntilIdle();
  // The samples change behind the view's back: a selection change keeps
  // drawing what the cache holds.
  std::memcpy(CurrentWave.samples, Loud(1960).data(), 1960);
  RightClick();
  EXPECT_EQ(BlackIn(100), 1);
  RefreshSampleView();
  RunUntilIdle();
  EXPECT_GT(BlackIn(100), 40);
  // So does a size change.
  std::memset(CurrentWave.samples, 128, 1960);
  RECT window;
  GetWindowRect(sampleView, &window);
  MoveWindow(sampleView, 10, 10, window.right - window.left, window.bottom - window.top - 10, TRUE);
  RunUntilIdle();
  EXPECT_EQ(BlackIn(100), 1);
}

TEST_F(SampleView, WithoutASoundTheMouseStillWorksOnAFlatLine) {
  MakeView(216);
  RunUntilIdle();
  DragTo(60, 100);
  EXPECT_STREQ(StatusField(0), "-1--1");
  RightClick();
  EXPECT_STREQ(StatusField(0), "0--1");
  EXPECT_EQ(ClientPixel(sampleView, 100, 60), RGB(255, 255, 255));
}

}  // namespace
}  // namespace morvelo::test
