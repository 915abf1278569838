// Device-dependent bitmaps: monochrome (pixels 0x000000 or 0xFFFFFF) and
// colour (32-bit, as the screen).
#include "bitmaps.h"

#include <cstring>
#include <new>

#include "dc.h"
#include "platform/gdi_surface.h"

namespace platform::gdi {

// Up to 64 Mpixel (256 MB): far beyond anything the programs draw, low
// enough that a wild size fails cleanly instead of exhausting memory.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

namespace {
// How many coming NewBitmap calls are to fail, set through FailNextBitmaps.
int failNextBitmaps = 0;
}  // namespace

// The common way in for the creation calls here. An empty size is not an error: it yields a 1 x 1
// monochrome bitmap, whatever kind was asked for.
HBITMAP NewBitmap(int width, int height, bool mono) {
  // Tested first, so a call that would be refused for its size also uses up one of the failures.
  if (failNextBitmaps > 0) {
    --failNextBitmaps;
    return 0;
  }
  if (width < 0 || height < 0 || width > 32767 || height > 32767) return 0;
  // Each side may be in range and the area still too large: 8192 x 8192 is exactly the limit and
  // passes, 8193 x 8192 is refused. The product is taken in 64 bits.
  if (static_cast<long long>(width) * height > kMaxPixels) return 0;
  if (width == 0 || height == 0) {
    width = height = 1;
    mono = true;
  }
  // Running out of memory becomes the 0 that callers test for, instead of an exception passing
  // through the GDI calls.
  try {
    BitmapObject bm;
    bm.surface = Surface(width, height, 0);
    bm.mono = mono;
    return AddObject(Entry{std::move(bm)});
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace platform::gdi

namespace platform {

void FailNextBitmaps(int count) { gdi::failNextBitmaps = count; }

}  // namespace platform

using namespace platform;
using namespace platform::gdi;

namespace {

// Fills the surface from packed rows, top row first. Depths other than 1, 24 and 32 match no
// branch and leave the bitmap black. The caller's buffer must hold every row in full, as no length
// is passed.
void LoadBits(BitmapObject& bm, int bitsPerPixel, const uint8_t* bits) {
  Surface& s = bm.surface;
  if (bitsPerPixel == 1) {
    // Rows are padded to 16-bit words and the leftmost pixel is the top bit. At width 17 a row
    // takes 4 bytes, and pixel 16 is bit 80h of the third.
    int pitch = MonoPitch(s.width);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        s.At(x, y) = (bits[y * pitch + x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
  } else if (bitsPerPixel == 24) {
    // Three bytes a pixel, rounded up to an even count: width 3 needs 9 bytes and takes 10.
    int pitch = (s.width * 3 + 1) / 2 * 2;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const uint8_t* p = bits + y * pitch + x * 3;
        // The bytes are stored blue, green, red; the surface wants red in the high position.
        s.At(x, y) = (p[2] << 16) | (p[1] << 8) | p[0];
      }
  } else if (bitsPerPixel == 32) {
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        uint32_t v;
        // Copied instead of read through a pointer, since the caller's bits need not be aligned.
        // The top byte is then dropped, as pixels hold colour only.
        std::memcpy(&v, bits + (static_cast<size_t>(y) * s.width + x) * 4, 4);
        s.At(x, y) = v & 0xFFFFFF;
      }
  }
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Only one plane of one bit makes a monochrome bitmap; any other depth is stored as 32-bit
  // colour.
  bool mono = planes * bitsPerPixel == 1;
  HBITMAP h = NewBitmap(width, height, mono);
  // An empty size is left out because NewBitmap made a 1 x 1 bitmap for it, for which the caller
  // supplied no bits.
  if (h && bits && width > 0 && height > 0) LoadBits(*Get<BitmapObject>(h), planes * bitsPerPixel, static_cast<const uint8_t*>(bits));
  return h;
}

// bmWidthBytes is not consulted: rows are taken to have the pitch LoadBits works out from the
// width.
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
  if (!bitmap) return 0;
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  // Compatible with what the DC draws on: a fresh memory DC holds a
  // monochrome bitmap, so its compatible bitmaps are monochrome too.
  return NewBitmap(width, height, d->Mono());
}

HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }

// Returns the bytes written: the whole bitmap or count, whichever is less. A colour copy may end
// in the middle of a pixel.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
  auto* bm = Get<BitmapObject>(bitmap);
  if (!bm || !bits || count <= 0) return 0;
  const Surface& s = bm->surface;
  auto* out = static_cast<uint8_t*>(bits);
  if (bm->mono) {
    int pitch = MonoPitch(s.width);
    LONG total = std::min<LONG>(count, static_cast<LONG>(pitch) * s.height);
    std::memset(out, 0, total);
    for (LONG i = 0; i < total; ++i) {
      // Each output byte stands for eight pixels: with a pitch of 4, byte 6 is row 1, pixels 16 to
      // 23. Padding past the width stays zero.
      int y = i / pitch, x0 = (i % pitch) * 8;
      uint8_t byte = 0;
      for (int b = 0; b < 8 && x0 + b < s.width; ++b)
        if (s.At(x0 + b, y) & 0xFFFFFF) byte |= 0x80 >> b;
      out[i] = byte;
    }
    return total;
  }
  LONG total = std::min<LONG>(count, static_cast<LONG>(s.width) * s.height * 4);
  std::memcpy(out, s.pixels.data(), total);
  return total;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
  auto* bm = Get<BitmapObject>(bitmap);
  if (!bm || !bits || count == 0) return 0;
  Surface& s = bm->surface;
  auto* in = static_cast<const uint8_t*>(bits);
  if (bm->mono) {
    int pitch = MonoPitch(s.width);
    // Capped before the cast, so a huge unsigned count cannot turn negative as a LONG.
    LONG total = std::min<LONG>(static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF)), static_cast<LONG>(pitch) * s.height);
    for (LONG i = 0; i < total; ++i) {
      int y = i / pitch, x0 = (i % pitch) * 8;
      for (int b = 0; b < 8 && x0 + b < s.width; ++b) s.At(x0 + b, y) = (in[i] & (0x80 >> b)) ? 0xFFFFFF : 0;
    }
    return total;
  }
  LONG total = std::min<LONG>(static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF)), static_cast<LONG>(s.width) * s.height * 4);
  // Only whole pixels are stored: a count of 10 sets two pixels and returns 8. The rest of the
  // bitmap keeps its contents.
  LONG pixels = total / 4;
  for (LONG i = 0; i < pixels; ++i) {
    uint32_t v;
    std::memcpy(&v, in + i * 4, 4);
    s.pixels[i] = v & 0xFFFFFF;
  }
  return pixels * 4;
}
