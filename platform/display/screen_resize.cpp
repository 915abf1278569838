/*
 * Copies the shared top left part into a new surface, which then replaces the old one.
 */
#include "screen_resize.h"

#include <algorithm>
#include <cstring>

namespace platform::display {

void ResizeKeepingPixels(Surface& screen, int width, int height) {
  if (screen.width == width && screen.height == height) return;
  Surface resized(width, height);
  const int w = std::min(width, screen.width);
  const int h = std::min(height, screen.height);
  // Going from 640 x 480 to 800 x 400 copies 640 pixels in each of 400 rows.
  for (int y = 0; y < h; ++y) std::memcpy(resized.Row(y), screen.Row(y), static_cast<size_t>(w) * sizeof(uint32_t));
  screen = std::move(resized);
}

}  // namespace platform::display
