/*
 * Checks a cursor's sizes and mask lengths, and converts its two bit masks pixel by pixel. The
 * conversion indexes both masks without bounds checks, so it relies on the sizes the check
 * demands.
 */
#include "cursor_masks.h"

namespace platform::display {

bool IsValidCursor(const MonoCursor& c) {
  if (c.width <= 0 || c.height <= 0 || c.width > 256 || c.height > 256) return false;
  // A row of 9 pixels needs (9 + 7) / 8 = 2 bytes; a longer stride is accepted as padding.
  if (c.stride < (c.width + 7) / 8) return false;
  const size_t needed = static_cast<size_t>(c.stride) * c.height;
  if (c.andMask.size() < needed || c.xorMask.size() < needed) return false;
  return c.hotX >= 0 && c.hotX < c.width && c.hotY >= 0 && c.hotY < c.height;
}

SdlCursorBits ToSdlCursorBits(const MonoCursor& c) {
  SdlCursorBits out;
  out.width = (c.width + 7) / 8 * 8;
  out.height = c.height;
  const int rowBytes = out.width / 8;
  out.data.assign(static_cast<size_t>(rowBytes) * c.height, 0);
  out.mask.assign(out.data.size(), 0);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const size_t from = static_cast<size_t>(y) * c.stride + x / 8;
      const int bit = 0x80 >> (x % 8);
      const bool andBit = c.andMask[from] & bit;
      const bool xorBit = c.xorMask[from] & bit;
      const size_t to = static_cast<size_t>(y) * rowBytes + x / 8;
      // Equal bits are black (0, 0) or inverted (1, 1), the two cases with data set.
      if (andBit == xorBit) out.data[to] |= bit;
      if (!andBit) out.mask[to] |= bit;
    }
  }
  return out;
}

}  // namespace platform::display
