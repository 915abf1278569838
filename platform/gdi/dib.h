// Reading device-independent bitmaps: header forms, colour tables, rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gdi.h"
#include "platform/surface.h"

namespace platform::gdi {

struct DibFormat {
  int width = 0;
  int height = 0;  // always positive
  bool topDown = false;
  int bitCount = 0;
  DWORD compression = BI_RGB;
  size_t headerSize = 0;
  size_t tableBytes = 0;  // colour table (and bit-field masks) after the header
  int colors = 0;
  std::array<uint32_t, 256> palette{};  // pixels
  uint32_t masks[3] = {0, 0, 0};        // 16 and 32 bits per pixel
  size_t stride = 0;                    // bytes per row, 32-bit aligned

  size_t BitsSize() const { return stride * static_cast<size_t>(height); }
  // Pixel of row `row` counted as stored (bottom-up DIBs store the bottom
  // row first).
  uint32_t Pixel(const uint8_t* rowBits, int x) const;
};

// Reads a header and its colour table. `available` bounds the reads (pass
// SIZE_MAX when the caller vouches for the block). false for malformed
// headers and formats the painter does not draw.
bool ReadDibFormat(const uint8_t* info, size_t available, UINT usage, DibFormat& format);

// Decodes the whole picture into `out`, top row first.
void DecodeDib(const DibFormat& format, const uint8_t* bits, Surface& out);
// Decodes the part [left, right) x [top, bottom) of the picture (top-down
// rows, clamped to it) into `out`; returns the clamped part.
RECT DecodeDibPart(const DibFormat& format, const uint8_t* bits, RECT part, Surface& out);

// Pictures larger than this are refused (as bitmaps of that size are).
constexpr long long kMaxDibPixels = 64LL * 1024 * 1024;

}  // namespace platform::gdi
