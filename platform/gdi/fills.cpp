// Brush fills, pixels and pattern blocks. FillRect and its kin ignore the
// binary raster mode (they copy the brush); PatBlt takes a ternary one.
#include <algorithm>

#include "tools.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Lets PatBlt take negative extents: x 10 with width -4 gives left 10, right 6, which becomes
// 6..10.
RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = GetDc(dc);
  if (!d || !rect) return FALSE;
  BrushUse b = BrushOf(*d, brush);
  // The handle must name a live brush object, else the call fails. A brush that is valid but not
  // visible paints nothing and still succeeds.
  if (!Get<BrushObject>(brush)) return FALSE;
  if (b.visible) d->MakePainter().FillRect(*rect, R2_COPYPEN, b.color);
  return TRUE;
}

// Draws a border one pixel thick inside the rectangle. The side strips leave out the top and
// bottom rows: for 0,0,10,5 the rows 0 and 4 are full width and the sides cover rows 1 to 3. An
// empty or inverted rectangle succeeds without painting.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = GetDc(dc);
  if (!d || !rect || !Get<BrushObject>(brush)) return FALSE;
  BrushUse b = BrushOf(*d, brush);
  RECT r = *rect;
  if (!b.visible || r.left >= r.right || r.top >= r.bottom) return TRUE;
  Painter p = d->MakePainter();
  p.FillRect(RECT{r.left, r.top, r.right, r.top + 1}, R2_COPYPEN, b.color);
  // A rectangle one pixel high has the same top and bottom row, already painted above; the width
  // test below does the same for the right column.
  if (r.bottom - r.top > 1) p.FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, R2_COPYPEN, b.color);
  p.FillRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, R2_COPYPEN, b.color);
  if (r.right - r.left > 1) p.FillRect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, R2_COPYPEN, b.color);
  return TRUE;
}

void InvertRect(HDC dc, const RECT* rect) {
  Dc* d = GetDc(dc);
  if (!d || !rect) return;
  // R2_NOT flips the destination and uses no pen colour, hence the 0. A second call on the same
  // rectangle restores the pixels.
  d->MakePainter().FillRect(*rect, R2_NOT, 0);
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  Dc* d = GetDc(dc);
  const Region* r = RegionOf(region);
  if (!d || !r || !Get<BrushObject>(brush)) return FALSE;
  BrushUse b = BrushOf(*d, brush);
  if (b.visible) d->MakePainter().FillRegion(*r, R2_COPYPEN, b.color);
  return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN region) {
  Dc* d = GetDc(dc);
  // The DC is tested here because its selected brush is read before FillRgn can make its own
  // check.
  return d ? FillRgn(dc, region, d->state.brush) : FALSE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Dc* d = GetDc(dc);
  if (!d) return CLR_INVALID;
  Painter p = d->MakePainter();
  if (!p.Visible(x, y)) return CLR_INVALID;
  uint32_t pixel = d->DevicePixel(color);
  p.Pixel(x, y, R2_COPYPEN, pixel);
  // Returns the colour converted back from the device pixel, which need not equal the one passed
  // in.
  return ToColorRef(pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = GetDc(dc);
  if (!d) return CLR_INVALID;
  Painter p = d->MakePainter();
  if (!p.Visible(x, y)) return CLR_INVALID;
  // Dx and Dy shift the caller's coordinates to the target surface's, and the mask keeps only the
  // colour bits before conversion.
  return ToColorRef(p.Target().At(x + p.Dx(), y + p.Dy()) & kColorBits);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // The ternary operation's index is in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0.
  unsigned code = (rop >> 16) & 0xFF;
  if (RopUsesSource(code)) return FALSE;  // a source operation needs BitBlt
  BrushUse b = CurrentBrush(*d);
  // An operation that needs the pattern has nothing to paint with an invisible brush and succeeds
  // as a no-op; one that ignores the pattern still runs.
  if (RopUsesPattern(code) && !b.visible) return TRUE;
  d->MakePainter().PatRect(Normalized(RECT{x, y, x + width, y + height}), code, b.color);
  return TRUE;
}
