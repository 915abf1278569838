// Monochrome cursors: checking the masks a program hands over, and turning
// the AND/XOR pair into the data/mask pair SDL wants.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace platform::display {

// Size, stride, mask lengths and hot spot agree.
bool IsValidCursor(const MonoCursor& cursor);

// SDL's pair, rows of `width` rounded up to whole bytes (SDL needs widths
// in multiples of 8; the padding is transparent). Data 1 mask 1 is black,
// 0 1 white, 0 0 transparent, 1 0 inverted.
struct SdlCursorBits {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> data;
  std::vector<uint8_t> mask;
};
SdlCursorBits ToSdlCursorBits(const MonoCursor& cursor);

}  // namespace platform::display
