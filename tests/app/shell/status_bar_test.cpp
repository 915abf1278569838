#include <string>

#include "morvelo/canvas.h"
#include "platform/gdi.h"
#include "shell/shell.h"
#include "shell/status_bar.h"
#include "shell_fixture.h"

namespace morvelo::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(EtchedFrame, TwoRingsWhiteOverBlackThenBlackOverWhite) {
  Canvas canvas(8, 7, kBlue);
  const RECT frame{1, 1, 7, 6};
  DrawEtchedFrame(canvas.dc(), &frame);

  EXPECT_EQ(canvas.Picture({{kWhite, 'W'}, {kBlack, 'B'}, {kBlue, '.'}}), Rows({
      "........",
      ".WWWWWB.",
      ".WBBBWB.",
      ".WB..WB.",
      ".WBWWWB.",
      ".WBBBBB.",
      "........",
  }));
}

class StatusBar : public ShellTest {
 protected:
  // A parent of the given client width with the bar along its bottom.
  void MakeBar(int width) {
    RegisterPlainClass("StatusParent", 0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT outer{0, 0, width, 100};
    AdjustWindowRect(&outer, WS_POPUP, FALSE);
    parent = CreateWindow("StatusParent", "", WS_POPUP | WS_VISIBLE, 0, 0, outer.right - outer.left,
                          outer.bottom - outer.top, 0, 0, TestInstance(), nullptr);
    CreateStatusBar(parent);
    RunUntilIdle();
  }
  // Dark text pixels of the bar between two client x coordinates.
  int TextPixels(int from, int to) {
    int count = 0;
    for (int x = from; x < to; ++x)
      for (int y = 4; y < 18; ++y)
        if (ClientPixel(statusBar, x, y) == kBlack) ++count;
    return count;
  }
  HWND parent = 0;
};

TEST_F(StatusBar, SitsAlongTheBottomWithThreeEtchedBoxesAndDashes) {
  MakeBar(400);
  RECT bar, client;
  GetWindowRect(statusBar, &bar);
  GetClientRect(parent, &client);
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  EXPECT_EQ(bar.top - origin.y, client.bottom - STATUS_BAR_HEIGHT);
  EXPECT_EQ(bar.right - bar.left, 400);
  EXPECT_EQ(bar.bottom - bar.top, STATUS_BAR_HEIGHT);
  EXPECT_STREQ(StatusField(0), "-");
  EXPECT_STREQ(StatusField(1), "-");

  // Each box's outer ring: white on its left edge, black on its right.
  RECT inside;
  GetClientRect(statusBar, &inside);
  const int third = inside.right - 1;
  for (auto [left, right] : {std::pair{1, 128}, {130, 258}, {260, third}}) {
    EXPECT_EQ(ClientPixel(statusBar, left, 5), kWhite) << left;
    EXPECT_EQ(ClientPixel(statusBar, right - 1, 5), kBlack) << right;
  }
  // The dashes sit in the middle of the first two boxes; the third is empty.
  EXPECT_GT(TextPixels(56, 72), 0);
  EXPECT_GT(TextPixels(185, 201), 0);
  EXPECT_EQ(TextPixels(263, third - 3), 0);
}

TEST_F(StatusBar, LongTextIsClippedAtItsBox) {
  MakeBar(400);
  SetStatusField(0, "0123456789-0123456789-0123456789");
  RunUntilIdle();
  EXPECT_GT(TextPixels(3, 125), 20);
  // Nothing of field 0 spills into the second box (inside its frame, left
  // of its dash).
  EXPECT_EQ(TextPixels(133, 180), 0);
  EXPECT_STREQ(StatusField(0), "0123456789-0123456789-0123456789");
}

TEST_F(StatusBar, FieldsHoldAtMost79Characters) {
  MakeBar(400);
  const std::string longText(120, 'x');
  SetStatusField(1, longText.c_str());
  EXPECT_EQ(std::string(StatusField(1)), std::string(79, 'x'));
}

TEST_F(StatusBar, NarrowParentLeavesTheThirdBoxEmptyWithoutHarm) {
  MakeBar(200);
  SetStatusField(0, "12-34");
  RunUntilIdle();
  EXPECT_GT(TextPixels(40, 90), 0);
}

}  // namespace
}  // namespace morvelo::test
