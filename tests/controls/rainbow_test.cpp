#include <gtest/gtest.h>

#include <vector>

#include "deco/rainbow.h"

namespace {

using velkat10::ParseColourList;
using velkat10::RainbowGradient;

TEST(RainbowColours, TokensAndStrays) {
  EXPECT_EQ(ParseColourList("#700"), std::vector<COLORREF>{RGB(224, 0, 0)});
  EXPECT_EQ(ParseColourList("#755#7750#757"),
            (std::vector<COLORREF>{RGB(224, 160, 160), RGB(224, 224, 160), RGB(224, 160, 224)}));
  EXPECT_EQ(ParseColourList(" #007 x #070"), (std::vector<COLORREF>{RGB(0, 0, 224), RGB(0, 224, 0)}));
  EXPECT_EQ(ParseColourList("#700.#007"), std::vector<COLORREF>{RGB(224, 0, 0)});  // "." ends the list
  EXPECT_TRUE(ParseColourList("").empty());
  EXPECT_TRUE(ParseColourList("#70").empty());  // cut short by the end
  EXPECT_EQ(ParseColourList("#900"), std::vector<COLORREF>{RGB(255, 0, 0)});
  EXPECT_EQ(ParseColourList("#000#111#222#333#444#555#666#777#000#111#222#333#444#555#666#777#700").size(), 16u);
}

TEST(RainbowColours, LeftToRightRedToBlue) {
  const auto g = RainbowGradient({RGB(224, 0, 0), RGB(0, 0, 224)}, 100, 3);
  ASSERT_TRUE(g.leftToRight);
  ASSERT_EQ(g.colours.size(), 100u);
  EXPECT_EQ(g.colours[0], RGB(224, 0, 0));
  EXPECT_EQ(g.colours[50], RGB(112, 0, 112));
  EXPECT_EQ(g.colours[99], RGB(3, 0, 221));
}

TEST(RainbowColours, SegmentsAndTheHeldLastColour) {
  // Three colours over 10 columns: segments of 5; the last colour is held
  // by stepping back rather than reached.
  const auto g = RainbowGradient({RGB(0, 0, 0), RGB(100, 0, 0), RGB(100, 100, 0)}, 10, 2);
  ASSERT_EQ(g.colours.size(), 10u);
  const int reds[10] = {0, 20, 40, 60, 80, 100, 100, 100, 100, 100};
  const int greens[10] = {0, 0, 0, 0, 0, 0, 20, 40, 60, 80};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(GetRValue(g.colours[x]), reds[x]) << x;
    EXPECT_EQ(GetGValue(g.colours[x]), greens[x]) << x;
  }
  // Past the end of the last segment the last step repeats.
  const auto held = RainbowGradient({RGB(0, 0, 0), RGB(100, 0, 0), RGB(100, 100, 0)}, 11, 2);
  ASSERT_EQ(held.colours.size(), 11u);
  EXPECT_EQ(held.colours[10], held.colours[9]);
  EXPECT_EQ(held.colours[9], RGB(100, 80, 0));
  // Top to bottom the segments are one longer, so the last colour is not reached.
  const auto rows = RainbowGradient({RGB(0, 0, 0), RGB(90, 0, 0)}, 4, 10);
  ASSERT_FALSE(rows.leftToRight);
  ASSERT_EQ(rows.colours.size(), 10u);
  EXPECT_EQ(rows.colours[9], RGB(90 * 9 / 11, 0, 0));
}

TEST(RainbowColours, MoreColoursThanColumnsDoesNotDivideByZero) {
  const auto g = RainbowGradient({RGB(0, 0, 0), RGB(224, 0, 0), RGB(0, 224, 0), RGB(0, 0, 224)}, 3, 2);
  ASSERT_EQ(g.colours.size(), 3u);
  EXPECT_EQ(g.colours[0], RGB(0, 0, 0));
  EXPECT_EQ(g.colours[1], RGB(224, 0, 0));
  EXPECT_EQ(g.colours[2], RGB(0, 224, 0));
}

}  // namespace
