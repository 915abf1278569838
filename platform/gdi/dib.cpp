// Drawing and creating bitmaps from device-independent bitmaps.
#include <algorithm>
#include <climits>

#include "bitmaps.h"
#include "blit.h"
#include "dib.h"
#include "platform/gdi_dib.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The largest header form defined; a pointer-only call cannot be bounds
// checked, so bigger claims are refused rather than read past.
constexpr size_t kLargestHeader = 124;

bool ReadUnbounded(const BITMAPINFO* info, UINT usage, DibFormat& f) {
  if (!info) return false;
  auto* p = reinterpret_cast<const uint8_t*>(info);
  // The caller passes no length, so the size the header claims is the only limit to test. The huge
  // bound given to ReadDibFormat then lets its own length checks pass.
  DWORD size = info->bmiHeader.biSize;
  if (size > kLargestHeader) return false;
  return ReadDibFormat(p, SIZE_MAX / 2, usage, f);
}

// Rows [top, top + count) of the picture (top-down numbering) of `source`
// in stored order.
int StoredRow(const DibFormat& f, int topDownRow) { return f.topDown ? topDownRow : f.height - 1 - topDownRow; }

}  // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  return NoThrow<int>(0, [&]() -> int {
    Dc* d = GetDc(dc);
    DibFormat f;
    if (!d || !bits || !ReadUnbounded(info, usage, f)) return 0;
    if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) return 0;
  
    // A negative extent mirrors its axis, and two negative extents on one axis cancel out. Each
    // rectangle is then rewritten with positive extents: xDest 50 with width -10 becomes xDest 40
    // with width 10.
    bool flipX = (destWidth < 0) != (srcWidth < 0), flipY = (destHeight < 0) != (srcHeight < 0);
    if (destWidth < 0) { xDest += destWidth; destWidth = -destWidth; }
    if (destHeight < 0) { yDest += destHeight; destHeight = -destHeight; }
    if (srcWidth < 0) { xSrc += srcWidth; srcWidth = -srcWidth; }
    if (srcHeight < 0) { ySrc += srcHeight; srcHeight = -srcHeight; }
    // The source origin of a bottom-up DIB is its lower-left corner.
    int top = f.topDown ? ySrc : f.height - ySrc - srcHeight;
    // Tested in 64 bits, since the product can exceed an int, and before StretchBlock creates a
    // surface of this size.
    if (static_cast<long long>(destWidth) * destHeight > kMaxDibPixels) return 0;
  
    // Only the rows and columns the source rectangle takes are read.
    Surface picture;
    // The rectangle is clamped to the picture, so part may be smaller than what was asked for. The
    // picture's pixel (0, 0) is then (part.left, part.top), and both branches below correct for
    // that shift.
    RECT part = DecodeDibPart(f, static_cast<const uint8_t*>(bits), RECT{xSrc, top, xSrc + srcWidth, top + srcHeight},
                              picture);
    if (part.right <= part.left) return 0;
    // The ternary operation code sits in bits 16 to 23 of the raster operation: SRCCOPY,
    // 0x00CC0020, gives 0xCC.
    unsigned code = (rop >> 16) & 0xFF;
    SourceBlock block;
    block.nearestMono = true;
    Surface scaled;
    if (destWidth == srcWidth && destHeight == srcHeight && !flipX && !flipY) {
      // Unscaled: the part is placed where it lies within the source rectangle.
      block.surface = &picture;
      // With xSrc -5 the part starts at column 0, so the destination moves right by 5 and the
      // missing columns are left undrawn.
      xDest += part.left - xSrc;
      yDest += part.top - top;
      destWidth = part.right - part.left;
      destHeight = part.bottom - part.top;
    } else {
      // Scaled: samples outside the picture repeat its edge.
      scaled = StretchBlock(picture, xSrc - part.left, top - part.top, srcWidth, srcHeight, destWidth, destHeight, flipX,
                            flipY, d->state.stretchMode);
      block.surface = &scaled;
    }
    TransferBlock(*d, xDest, yDest, destWidth, destHeight, &block, code);
    return srcHeight;
  });
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  return NoThrow<int>(0, [&]() -> int {
    Dc* d = GetDc(dc);
    DibFormat f;
    if (!d || !bits || !ReadUnbounded(info, usage, f) || width <= 0 || height <= 0) return 0;
    // `bits` holds stored rows [startScan, startScan + scanLines).
    int first = static_cast<int>(std::min<UINT>(startScan, f.height));
    // The first row is capped at the height beforehand, so this subtraction cannot go negative. A
    // startScan at or past the end leaves a count of 0.
    int count = static_cast<int>(std::min<UINT>(scanLines, f.height - first));
    if (count <= 0) return 0;
    Surface band(f.width, count);
    const auto* rows = static_cast<const uint8_t*>(bits);
    for (int i = 0; i < count; ++i) {
      // The band keeps the stored row order, so its row i is stored row first + i, whichever way
      // up the DIB is.
      const uint8_t* row = rows + static_cast<size_t>(i) * f.stride;
      for (int x = 0; x < f.width; ++x) band.At(x, i) = f.Pixel(row, x);
    }
    // Source rows are numbered from the bottom for bottom-up DIBs; walk the
    // requested rows and draw those the band holds.
    SourceBlock block;
    block.nearestMono = true;
    block.surface = &band;
    for (int r = 0; r < height; ++r) {
      // For a bottom-up DIB of height 10 with ySrc 2 and 3 rows, r = 0 gives top-down row 5, which
      // is stored row 4. The next two are stored rows 3 and 2, so the destination is filled from
      // the top down.
      int topDown = f.topDown ? ySrc + r : f.height - ySrc - height + r;
      int stored = StoredRow(f, topDown);
      if (topDown < 0 || topDown >= f.height || stored < first || stored >= first + count) continue;
      block.x = xSrc;
      // Each row is transferred by itself, because the stored order may run against the drawing
      // order. Rows outside the band were skipped above and leave the destination untouched.
      block.y = stored - first;
      TransferBlock(*d, xDest, yDest + r, width, 1, &block, (SRCCOPY >> 16) & 0xFF);
    }
    // Reports the scan lines taken from the buffer, not the rows drawn, so it can be non-zero when
    // none was visible.
    return count;
  });
}

int SetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  auto* bm = Get<BitmapObject>(bitmap);
  DibFormat f;
  if (!bm || !bits || !ReadUnbounded(info, usage, f)) return 0;
  Surface& s = bm->surface;
  int first = static_cast<int>(std::min<UINT>(startScan, f.height));
  int count = static_cast<int>(std::min<UINT>(scanLines, f.height - first));
  const auto* rows = static_cast<const uint8_t*>(bits);
  for (int i = 0; i < count; ++i) {
    int y = StoredRow(f, first + i);
    if (f.topDown) y = first + i;
    // The DIB may be taller or wider than the bitmap. Rows below the bitmap's edge are dropped
    // here and the column loop stops at the narrower width, yet the returned count includes
    // dropped rows.
    if (y >= s.height) continue;
    const uint8_t* row = rows + static_cast<size_t>(i) * f.stride;
    for (int x = 0; x < std::min(f.width, s.width); ++x) {
      uint32_t p = f.Pixel(row, x);
      s.At(x, y) = bm->mono ? ToMonoPixel(p) : p;
    }
  }
  return count;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) return 0;
  Dc* d = dc ? GetDc(dc) : nullptr;
  if (dc && !d) return 0;
  int width, height;
  // A size of 12 marks the core header, whose width and height are 16-bit fields at other offsets
  // than in the info header.
  if (header->biSize == 12) {
    auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
    width = core->bcWidth;
    height = core->bcHeight;
  } else {
    width = header->biWidth;
    height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  }
  // Without a DC the bitmap is made for the screen.
  HBITMAP h = NewBitmap(width, height, d && d->Mono());
  if (h && (init & CBM_INIT) && bits && info) {
    DibFormat f;
    // The bitmap takes its size from header, while the bits are described by info. If info cannot
    // be read, the new bitmap is deleted so that its handle does not leak.
    if (!ReadUnbounded(info, usage, f)) {
      DeleteObject(h);
      return 0;
    }
    SetDIBits(dc, h, 0, f.height, bits, info, usage);
  }
  return h;
}

namespace platform {

bool DecodePackedDib(std::span<const uint8_t> packed, Surface& out, bool* monochrome) {
  DibFormat f;
  if (!ReadDibFormat(packed.data(), packed.size(), DIB_RGB_COLORS, f)) return false;
  size_t offset = f.headerSize + f.tableBytes;
  // The offset is compared first so that the subtraction cannot wrap around. On any failure the
  // function returns before touching out.
  if (offset > packed.size() || f.BitsSize() > packed.size() - offset) return false;
  DecodeDib(f, packed.data() + offset, out);
  if (monochrome) {
    // One bit per pixel is not enough to count as monochrome: both colours must be pure black or
    // white. A red and white DIB stays a colour bitmap and keeps its red.
    auto bw = [](uint32_t c) { return c == 0 || c == 0xFFFFFF; };
    *monochrome = f.bitCount == 1 && bw(f.palette[0]) && bw(f.palette[1]);
  }
  return true;
}

HBITMAP CreateBitmapFromPackedDib(std::span<const uint8_t> packed) {
  Surface picture;
  bool mono = false;
  if (!DecodePackedDib(packed, picture, &mono)) return 0;
  HBITMAP h = NewBitmap(picture.width, picture.height, mono);
  // NewBitmap creates the object with the right size and kind, then its surface is replaced by the
  // decoded one. The size is read from the picture before the move empties it.
  if (auto* bm = Get<BitmapObject>(h)) bm->surface = std::move(picture);
  return h;
}

}  // namespace platform
