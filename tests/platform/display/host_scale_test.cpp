// The host window's scale: asked for, from the host's own ratio, or from
// the pixel density, and never so large that 800 x 600 no longer fits.
#include <gtest/gtest.h>

#include "host_scale.h"

namespace {

TEST(HostScale, ChosenFromSettingsHostAndDensity) {
  struct Case {
    const char* name;
    int requested, hostRatio;
    float dpi;
    int usableW, usableH;
    int scale;
  };
  const Case cases[] = {
      {"asked for", 3, 1, 96, 1920, 1080, 3},
      {"asked for, too much", 20, 1, 96, 0, 0, 8},
      {"ordinary screen", 0, 1, 96, 1920, 1080, 1},
      {"density unknown", 0, 1, 0, 3840, 2160, 1},
      {"laptop at 157 dpi stays 1", 0, 1, 157, 1920, 1080, 1},
      {"4K at 185 dpi doubles", 0, 1, 185, 3840, 2160, 2},
      {"very dense, capped at 4", 0, 1, 600, 7680, 4320, 4},
      {"host ratio wins", 0, 2, 96, 2560, 1600, 2},
      {"dense but small: lowered to fit 800 x 600", 0, 1, 200, 1366, 768, 1},
      {"triple lowered to double", 0, 3, 96, 2400, 1300, 2},
      {"usable size unknown", 0, 2, 0, 0, 0, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::display::ChooseScale(c.requested, c.hostRatio, c.dpi, c.usableW, c.usableH), c.scale) << c.name;
}

}  // namespace
