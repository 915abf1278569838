// Block transfers onto a DC from a block of pixels, with the ternary
// raster operation, the DC's brush as pattern and the colour conversions
// between monochrome and colour pixels.
#pragma once

#include "dc.h"

namespace platform::gdi {

struct SourceBlock {
  const Surface* surface = nullptr;
  int x = 0, y = 0;  // surface pixel of the block's top-left corner
  bool mono = false;
  uint32_t bkPixel = 0xFFFFFF;  // the source DC's background, for colour to monochrome
  // DIB colours reach a monochrome destination as the nearer of black and
  // white instead of by the background colour.
  bool nearestMono = false;
};

// Scales the block [sx, sx + sw) x [sy, sy + sh) of `from` (samples clamped
// to the surface) to w x h: shrinking keeps black (BLACKONWHITE) or white
// (WHITEONBLACK) details, or drops pixels (COLORONCOLOR, HALFTONE).
Surface StretchBlock(const Surface& from, int sx, int sy, int sw, int sh, int w, int h, bool flipX, bool flipY,
                     int mode);

// Transfers width x height pixels from `src` (or none, for pattern-only
// operations) to logical (x, y) of `dest`.
void TransferBlock(Dc& dest, int x, int y, int width, int height, const SourceBlock* src, unsigned rop);

}  // namespace platform::gdi
