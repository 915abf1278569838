/*
 * Returns a capped request at once, and otherwise derives a scale from the host and lowers it to
 * fit.
 */
#include "host_scale.h"

#include <algorithm>
#include <cmath>

namespace platform::display {
namespace {
constexpr float kBaseDpi = 96.0f;
constexpr int kLargestAsked = 8;
constexpr int kLargestChosen = 4;
constexpr int kLeastWidth = 800;
constexpr int kLeastHeight = 600;
}  // namespace

int ChooseScale(int requested, int hostRatio, float dpi, int usableWidth, int usableHeight) {
  if (requested > 0) return std::min(requested, kLargestAsked);
  int scale = 1;
  if (hostRatio > 1)
    scale = hostRatio;
  else if (dpi > 0)
    scale = static_cast<int>(std::floor(dpi / kBaseDpi + 0.25f));
  // 48 dpi would round to 0, hence the lower bound.
  scale = std::clamp(scale, 1, kLargestChosen);
  if (usableWidth > 0 && usableHeight > 0)
    while (scale > 1 && (usableWidth / scale < kLeastWidth || usableHeight / scale < kLeastHeight)) --scale;
  return scale;
}

}  // namespace platform::display
