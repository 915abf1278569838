/*
 * Checks the arithmetic behind the progress bar and the picture fitting without a window.
 * ScaleProgress shrinks large counts in place, then SliderPosition turns them into a bar position
 * in sixteenths of a pixel; remaining time and aspect fit are calculated separately.
 */
#include <gtest/gtest.h>

#include "dib/dib_layout.h"
#include "progress/slider_math.h"

namespace {

struct SlideCase {
  LONG done, total;
  int position;
};

TEST(SliderMath, BarPositions) {
  // Half way is 50 x 4096 / 100 = 2048, but a full bar stops at 4080, which is 255 x 16.
  const SlideCase cases[] = {
      {50, 100, 2048},                // 128 pixels
      {2000000, 4000000, 2047},       // scaled to 7812 / 15625 first
      {600000, 1000000, 2457},        // done x 4096 beyond 2^31
      {150, 100, 4080},               // beyond the total: full
      {-5, 100, 0},                   // negative: empty
      {1048576, 1048576, 4080},
  };
  for (const SlideCase& c : cases) {
    LONG done = c.done, total = c.total;
    velkat10::ScaleProgress(done, total);
    EXPECT_EQ(velkat10::SliderPosition(done, total), c.position) << c.done << "/" << c.total;
  }
  LONG done = 2000000, total = 4000000;
  velkat10::ScaleProgress(done, total);
  EXPECT_EQ(done, 7812);
  EXPECT_EQ(total, 15625);
  EXPECT_EQ(velkat10::SliderPosition(done, total) / 16, 127);
}

TEST(SliderMath, RemainingTime) {
  // 13 s done at 20 %: 65 s to go, seconds without a leading zero.
  EXPECT_EQ(velkat10::RemainingText(1625, 20), "Still 1:5");
  // Time is in hundredths of a second: 3000 x 50 / 50 = 3000, or 30 s.
  EXPECT_EQ(velkat10::RemainingText(3000, 50), "Still 0:30");
  EXPECT_EQ(velkat10::RemainingText(3000, 0), std::nullopt);
  EXPECT_EQ(velkat10::RemainingText(3000, 150), "Still 0:0");  // done beyond total
  EXPECT_EQ(velkat10::SliderPercent(1, 1000), 0);
  EXPECT_EQ(velkat10::SliderPercent(7812, 15625), 49);
}

struct FitCase {
  RECT rect;
  int width, height;
  RECT fitted;
};

TEST(AspectFit, NarrowsOrLowersAndCentres) {
  // A 200 x 100 picture in a 100 x 100 square becomes 50 high, with 25 left above and below. A
  // zero size returns the rectangle unchanged.
  const FitCase cases[] = {
      {{0, 0, 100, 100}, 200, 100, {0, 25, 100, 75}},
      {{0, 0, 100, 100}, 100, 200, {25, 0, 75, 100}},
      {{10, 20, 110, 70}, 100, 50, {10, 20, 110, 70}},
      {{0, 0, 100, 100}, 0, 50, {0, 0, 100, 100}},
      {{0, 0, 0, 100}, 10, 10, {0, 0, 0, 100}},
      {{5, 5, 35, 15}, 1, 1, {15, 5, 25, 15}},
  };
  for (const FitCase& c : cases) {
    const RECT r = velkat10::FitAspect(c.rect, c.width, c.height);
    EXPECT_EQ(r.left, c.fitted.left);
    EXPECT_EQ(r.top, c.fitted.top);
    EXPECT_EQ(r.right, c.fitted.right);
    EXPECT_EQ(r.bottom, c.fitted.bottom);
  }
}

}  // namespace
