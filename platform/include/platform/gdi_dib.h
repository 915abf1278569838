// Packed device-independent bitmaps (header, colour table, bits in one
// block, as in a bitmap file after its 14-byte file header) for the layer's
// own use: the resource loader turns bitmap resources into HBITMAPs here.
#pragma once

#include <cstdint>
#include <span>

#include "platform/surface.h"
#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace platform {

// Decodes a packed DIB with core or info header at 1, 4, 8, 16, 24 or 32
// bits per pixel (uncompressed). Every size is checked against the block;
// false for anything malformed or truncated. `monochrome` tells whether it
// is a 1-bit image whose two colours are black and white.
bool DecodePackedDib(std::span<const uint8_t> packed, Surface& out, bool* monochrome = nullptr);

// A bitmap from a packed DIB: monochrome for a black-and-white 1-bit image,
// colour otherwise. 0 when the DIB cannot be decoded.
HBITMAP CreateBitmapFromPackedDib(std::span<const uint8_t> packed);

}  // namespace platform

#pragma GCC visibility pop
