// BitBlt and StretchBlt.
#include "blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools.h"

namespace platform::gdi {

// The core of both blits. x and y are logical positions in the destination, while src holds pixel
// positions in its own surface. The steps build on each other: clip the source, copy it if it
// overlaps, choose the conversion, then draw by the quick path or run by run.
void TransferBlock(Dc& dest, int x, int y, int width, int height, const SourceBlock* src, unsigned rop) {
  if (width <= 0 || height <= 0) return;
  Painter painter = dest.MakePainter();
  if (!painter.Ok()) return;
  BrushUse brush = CurrentBrush(dest);
  // An invisible brush takes part in the raster operation as black.
  uint32_t pattern = brush.visible ? brush.color : 0;
  if (!src || !RopUsesSource(rop)) {
    painter.PatRect(RECT{x, y, x + width, y + height}, rop, pattern);
    return;
  }

  // Keep the source inside its surface; the destination shrinks with it.
  int sx = src->x, sy = src->y;
  // With sx = -3, x = 5 and width = 10, the block becomes sx = 0, x = 8 and width = 7: pixels that
  // exist still land where they would have, and the others are not drawn.
  if (sx < 0) { x -= sx; width += sx; sx = 0; }
  if (sy < 0) { y -= sy; height += sy; sy = 0; }
  width = std::min(width, src->surface->width - sx);
  height = std::min(height, src->surface->height - sy);
  if (width <= 0 || height <= 0) return;

  // A source overlapping the destination on the same surface is read from
  // a copy, so scrolling a window does not smear it.
  Surface copy;
  const Surface* from = src->surface;
  if (from == &painter.Target()) {
    // Moved into surface pixels, because sx and sy are in those as well and the two can only be
    // compared in the same units.
    RECT d{x + painter.Dx(), y + painter.Dy(), x + painter.Dx() + width, y + painter.Dy() + height};
    if (d.left < sx + width && sx < d.right && d.top < sy + height && sy < d.bottom) {
      copy = Surface(width, height);
      for (int row = 0; row < height; ++row)
        std::copy_n(from->Row(sy + row) + sx, width, copy.Row(row));
      from = &copy;
      // The copy holds just the block, so its origin is now 0, 0.
      sx = sy = 0;
    }
  }

  const bool destMono = dest.Mono();
  // Surfaces hold 32-bit pixels even when monochrome, so the conversion depends on the mono flags,
  // not on the pixel format.
  enum class Convert { None, MonoToColor, ColorToMono } convert = Convert::None;
  if (src->mono && !destMono) convert = Convert::MonoToColor;
  if (!src->mono && destMono) convert = Convert::ColorToMono;
  // Monochrome sources take the destination's text colour for black and its
  // background for white.
  const uint32_t fore = ToPixel(dest.state.textColor), back = ToPixel(dest.state.bkColor);
  const uint32_t srcBk = src->bkPixel;
  std::vector<uint32_t> buffer;
  const int dx0 = x + painter.Dx(), dy0 = y + painter.Dy();
  if (rop == 0xCC && convert == Convert::None) {
    // Plain copies: whole rows of equally wide surfaces go in one block.
    Surface& to = painter.Target();
    const RECT d{dx0, dy0, dx0 + width, dy0 + height};
    for (const RECT& c : painter.Clip().Rects()) {
      // Relies on the clip rectangles being ordered by their top edge: once one starts below the
      // block, so do the rest.
      if (c.top >= d.bottom) break;
      int x0 = std::max(d.left, c.left), x1 = std::min(d.right, c.right);
      int y0 = std::max(d.top, c.top), y1 = std::min(d.bottom, c.bottom);
      if (x0 >= x1 || y0 >= y1) continue;
      // (x0 - dx0, y0 - dy0) is how far clipping cut into the block; the source must start equally
      // far in.
      const uint32_t* s = from->Row(sy + y0 - dy0) + sx + (x0 - dx0);
      uint32_t* t = to.Row(y0) + x0;
      // Rows follow one another without a gap only if the strip spans the full width of both
      // surfaces and starts at column 0 in each; otherwise each row is copied by itself.
      if (x0 == 0 && x1 == to.width && from->width == to.width && sx + (x0 - dx0) == 0) {
        std::memcpy(t, s, static_cast<size_t>(y1 - y0) * to.width * 4);
        continue;
      }
      for (int row = y0; row < y1; ++row, s += from->width, t += to.width)
        std::memcpy(t, s, static_cast<size_t>(x1 - x0) * 4);
    }
    return;
  }
  painter.ForEachRun(RECT{x, y, x + width, y + height}, [&](uint32_t* row, int px, int py, int n) {
    // px and py are surface pixels, so the block's surface origin is taken off to find the
    // matching source pixel.
    const uint32_t* s = from->Row(sy + py - dy0) + sx + (px - dx0);
    if (convert != Convert::None) {
      // Converted into a buffer, since the source itself must stay unchanged; the raster operation
      // then sees only destination-style pixels. Going to monochrome, a pixel equal to the
      // source's background turns white and others black, unless nearestMono leaves the choice to
      // ToMonoPixel.
      buffer.resize(n);
      if (convert == Convert::MonoToColor)
        for (int i = 0; i < n; ++i) buffer[i] = (s[i] & kColorBits) ? back : fore;
      else
        for (int i = 0; i < n; ++i)
          buffer[i] = src->nearestMono ? ToMonoPixel(s[i]) : (s[i] & kColorBits) == srcBk ? kColorBits : 0;
      s = buffer.data();
    }
    Rop3Row(rop, row, s, pattern, n);
  });
}

namespace {

// Source index range [first, last) that dest index i of n covers when
// `size` source pixels map onto n.
inline void Covered(int i, int n, int size, int& first, int& last) {
  // Shrinking 10 pixels to 3 gives 0-3, 3-6 and 6-10, with no pixel missed or used twice.
  // Enlarging 2 to 5 gives some empty ranges, which the last line widens to one pixel, so the
  // sources used are 0, 0, 0, 1, 1. The products are 64-bit to avoid overflow.
  first = static_cast<int>(static_cast<long long>(i) * size / n);
  last = static_cast<int>(static_cast<long long>(i + 1) * size / n);
  if (last <= first) last = first + 1;
}

}  // namespace

// Expects positive sizes; mirroring comes in only through the flags. The result is a new surface
// of w by h, so the source may be the surface that is later drawn on.
Surface StretchBlock(const Surface& from, int sx, int sy, int sw, int sh, int w, int h, bool flipX, bool flipY,
                     int mode) {
  auto sample = [&](int x, int y) {
    // Positions outside the surface repeat its nearest edge pixel.
    x = std::clamp(sx + x, 0, from.width - 1);
    y = std::clamp(sy + y, 0, from.height - 1);
    return from.At(x, y) & kColorBits;
  };
  Surface out(w, h);
  for (int j = 0; j < h; ++j) {
    int r0, r1;
    // Mirroring reverses the destination index before it is mapped, so row 0 takes the source's
    // last range.
    Covered(flipY ? h - 1 - j : j, h, sh, r0, r1);
    for (int i = 0; i < w; ++i) {
      int c0, c1;
      Covered(flipX ? w - 1 - i : i, w, sw, c0, c1);
      uint32_t v = sample(c0, r0);
      // When shrinking, BLACKONWHITE joins the covered pixels with AND, so a thin black line
      // survives, and WHITEONBLACK with OR to save white ones. Other modes keep just the first
      // pixel of the range.
      if (mode == BLACKONWHITE || mode == WHITEONBLACK) {
        for (int r = r0; r < r1; ++r)
          for (int c = c0; c < c1; ++c) v = mode == BLACKONWHITE ? (v & sample(c, r)) : (v | sample(c, r));
      }
      out.At(i, j) = v;
    }
  }
  return out;
}

namespace {

// Fills the block from a source DC, moving the logical position into surface pixels. It fails for
// a bad handle or a DC with nothing to draw on.
bool SourceOf(HDC dc, int xSrc, int ySrc, SourceBlock& block) {
  Dc* d = GetDc(dc);
  if (!d) return false;
  Surface* s = d->Target();
  if (!s) return false;
  block.surface = s;
  block.x = xSrc + d->Dx();
  block.y = ySrc + d->Dy();
  block.mono = d->Mono();
  // Matched to the form of the source's own pixels: on a monochrome DC the background colour is
  // first reduced to black or white.
  block.bkPixel = block.mono ? ToMonoPixel(ToPixel(d->state.bkColor)) : ToPixel(d->state.bkColor);
  return true;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  return NoThrow<BOOL>(FALSE, [&]() -> BOOL {
    Dc* d = GetDc(dest);
    if (!d) return FALSE;
    // The third byte selects the operation: SRCCOPY, 00CC0020h, gives CCh.
    unsigned code = (rop >> 16) & 0xFF;
    // A negative extent reaches back from the start: x = 10 with width = -4 covers 6 to 9. Source
    // and destination move together, so nothing is mirrored.
    if (width < 0) { x += width; xSrc += width; width = -width; }
    if (height < 0) { y += height; ySrc += height; height = -height; }
    // Tested before the source DC is looked up, so operations such as PATCOPY work with a null
    // src.
    if (!RopUsesSource(code)) {
      TransferBlock(*d, x, y, width, height, nullptr, code);
      return TRUE;
    }
    SourceBlock block;
    if (!SourceOf(src, xSrc, ySrc, block)) return FALSE;
    TransferBlock(*d, x, y, width, height, &block, code);
    return TRUE;
  });
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  return NoThrow<BOOL>(FALSE, [&]() -> BOOL {
    Dc* d = GetDc(dest);
    if (!d) return FALSE;
    unsigned code = (rop >> 16) & 0xFF;
    if (!RopUsesSource(code)) return BitBlt(dest, x, y, width, height, 0, 0, 0, rop);
    // Nothing to scale, so BitBlt does the work without the intermediate surface.
    if (width == srcWidth && height == srcHeight && width > 0 && height > 0)
      return BitBlt(dest, x, y, width, height, src, xSrc, ySrc, rop);
    SourceBlock block;
    // The position is given as 0, 0 because StretchBlock receives it separately. An empty size
    // fails here, whereas BitBlt draws nothing and returns TRUE.
    if (!SourceOf(src, 0, 0, block) || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return FALSE;
    // Opposite signs mirror the picture.
    bool flipX = (width < 0) != (srcWidth < 0), flipY = (height < 0) != (srcHeight < 0);
    if (width < 0) { x += width; width = -width; }
    if (height < 0) { y += height; height = -height; }
    if (srcWidth < 0) { xSrc += srcWidth; srcWidth = -srcWidth; }
    if (srcHeight < 0) { ySrc += srcHeight; srcHeight = -srcHeight; }
    // Bounds the memory for the stretched picture, which is built in full even if clipping leaves
    // little of it visible.
    if (static_cast<long long>(width) * height > 64LL * 1024 * 1024) return FALSE;
  
    Dc* s = GetDc(src);
    Surface stretched = StretchBlock(*block.surface, xSrc + s->Dx(), ySrc + s->Dy(), srcWidth, srcHeight, width, height,
                                     flipX, flipY, d->state.stretchMode);
    // Keeps the source's mono flag and background colour, so conversion between colour and
    // monochrome takes place after scaling, on the stretched pixels. The surface is a local, used
    // only until TransferBlock returns.
    SourceBlock scaled = block;
    scaled.surface = &stretched;
    scaled.x = scaled.y = 0;
    TransferBlock(*d, x, y, width, height, &scaled, code);
    return TRUE;
  });
}
