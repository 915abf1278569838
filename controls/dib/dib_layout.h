// Reading a packed DIB (header, colour table, bits) and fitting an image
// into a rectangle with its aspect kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace velkat10 {

struct DibLayout {
  uint32_t headerSize = 0;
  int width = 0;  // 16-bit, as the fields are read
  int height = 0;
  int bitCount = 0;
  uint32_t compression = 0;
  size_t colourTableBytes = 0;
  size_t BitsOffset() const { return headerSize + colourTableBytes; }
};

// The layout of a packed DIB whose header is 12 bytes, or 16 or more.
DibLayout ReadDibLayout(const uint8_t* dib);

// Whether `size` bytes hold the header, the colour table and, for an
// uncompressed image, every row of the bits.
bool DibFits(const uint8_t* dib, size_t size);

// Narrows or lowers `rect` so that an image of width x height fills it
// with its proportions kept, centred; unchanged when any side is 0.
RECT FitAspect(const RECT& rect, int width, int height);

}  // namespace velkat10

#pragma GCC visibility pop
