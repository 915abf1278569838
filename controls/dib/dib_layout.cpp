/*
 * Works out where the parts of a packed DIB lie, checks that they fit a block, and fits an image's
 * proportions into a rectangle. ReadDibLayout trusts the header it is given, so a block of unknown
 * content must pass DibFits first. The size and bits offset used elsewhere come from the same
 * layout, which keeps check and use in agreement.
 */
#include "dib_layout.h"

#include <cstdlib>
#include <cstring>

namespace velkat10 {
namespace {

constexpr uint32_t kBitFields = 3;  // BI_BITFIELDS

// Copies the bytes out, since a field may lie at an address not aligned for its type.
template <typename T>
T Field(const uint8_t* p, size_t offset) {
  T v;
  memcpy(&v, p + offset, sizeof v);
  return v;
}

}  // namespace

DibLayout ReadDibLayout(const uint8_t* dib) {
  DibLayout d;
  d.headerSize = Field<uint32_t>(dib, 0);
  if (d.headerSize == 12) {
    d.width = static_cast<int16_t>(Field<uint16_t>(dib, 4));
    d.height = static_cast<int16_t>(Field<uint16_t>(dib, 6));
    d.bitCount = Field<uint16_t>(dib, 10);
    // Entries here are three bytes, against four with the larger headers: 8 bits a pixel take 768
    // bytes.
    d.colourTableBytes = d.bitCount > 8 ? 0 : (size_t{1} << d.bitCount) * 3;
    return d;
  }
  // Only the low 16 bits count, taken as signed: 40000 reads as -25536. A negative height keeps
  // its sign.
  d.width = static_cast<int16_t>(Field<uint32_t>(dib, 4) & 0xFFFF);
  d.height = static_cast<int16_t>(Field<uint32_t>(dib, 8) & 0xFFFF);
  d.bitCount = Field<uint16_t>(dib, 14);
  // A field beyond the stated header size counts as 0, because those bytes already belong to what
  // follows.
  d.compression = d.headerSize >= 20 ? Field<uint32_t>(dib, 16) : 0;
  const uint32_t used = d.headerSize >= 36 ? Field<uint32_t>(dib, 32) : 0;
  // As the painter reads them: a palette for up to 8 bits a pixel; above,
  // the three colour masks of a bit-field image (inside the larger headers)
  // or the optional palette the header counts.
  if (d.bitCount <= 8) {
    d.colourTableBytes = (used != 0 ? size_t{used} : size_t{1} << d.bitCount) * 4;
  } else if (d.compression == kBitFields) {
    d.colourTableBytes = d.headerSize >= 52 ? 0 : 12;
  } else {
    d.colourTableBytes = size_t{used} * 4;
  }
  return d;
}

bool DibFits(const uint8_t* dib, size_t size) {
  if (size < 12) return false;
  const uint32_t headerSize = Field<uint32_t>(dib, 0);
  // Must precede ReadDibLayout: 12 and 16 bytes are just enough for the fields it reads
  // unconditionally from each kind of header.
  if (headerSize != 12 && (headerSize < 16 || headerSize > size)) return false;
  const DibLayout d = ReadDibLayout(dib);
  if (d.bitCount <= 0 || d.bitCount > 32 || d.BitsOffset() > size) return false;
  // Run-length images have no fixed size; the painter does not draw them.
  if (d.compression != 0 && d.compression != kBitFields) return true;
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, or 32 bytes.
  const size_t stride = ((static_cast<size_t>(std::abs(d.width)) * d.bitCount + 31) / 32) * 4;
  return stride * static_cast<size_t>(std::abs(d.height)) <= size - d.BitsOffset();
}

RECT FitAspect(const RECT& rect, int width, int height) {
  RECT r = rect;
  const int64_t W = rect.right - rect.left, H = rect.bottom - rect.top;
  if (W == 0 || H == 0 || width == 0 || height == 0) return r;
  // Compares the shapes in 1/256 units, in 64 bits so the products do not overflow. A 100 x 100
  // image in 200 x 100 gives 51200 > 25600, so the width is fitted to 100 with an inset of 50 on
  // each side.
  if ((W * 256 / width) * height > H * 256) {
    const int64_t fitted = H * (int64_t{width} * 256 / height) / 256;
    const int inset = static_cast<int>((W - fitted) / 2);
    r.left += inset;
    r.right -= inset;
  } else {
    const int64_t fitted = W * (int64_t{height} * 256 / width) / 256;
    const int inset = static_cast<int>((H - fitted) / 2);
    r.top += inset;
    r.bottom -= inset;
  }
  return r;
}

}  // namespace velkat10
