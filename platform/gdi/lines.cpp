// Current position and lines. The end point of every stroke is left
// unpainted, so joined strokes and XOR strokes touch each pixel once.
#include "spans.h"
#include "tools.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Widths of 0 and 1 take the thin line path. Wider pens are turned into rows of pixels, with the
// painter's visible rows passed in to bound the work.
void Stroke(Dc& d, POINT from, POINT to, const PenUse& pen) {
  Painter painter = d.MakePainter();
  if (pen.width <= 1)
    painter.Line(from, to, d.state.rop2, pen.color);
  else
    PaintRows(painter, WideLineRows(from, to, pen.width, VisibleRows(painter, 0)), d.state.rop2, pen.color);
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.position;
  d->state.position = POINT{x, y};
  return TRUE;
}

// Packs the old position with x in the low word and y in the high one: (5, 3) returns 0x00030005.
// Only 16 bits of each survive, and a failure's 0 looks the same as an old position of (0, 0).
DWORD MoveTo(HDC dc, int x, int y) {
  POINT previous{0, 0};
  if (!MoveToEx(dc, x, y, &previous)) return 0;
  return static_cast<DWORD>(MAKELONG(static_cast<uint16_t>(previous.x), static_cast<uint16_t>(previous.y)));
}

BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  PenUse pen = CurrentPen(*d);
  POINT from = d->state.position;
  // The position moves even when the pen is invisible, so later lines start from the right place.
  d->state.position = POINT{x, y};
  if (pen.visible) Stroke(*d, from, POINT{x, y}, pen);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Dc* d = GetDc(dc);
  if (!d || !points || count < 2) return FALSE;
  PenUse pen = CurrentPen(*d);
  if (!pen.visible) return TRUE;
  // Makes count - 1 strokes from the given points alone; the DC's current position is neither read
  // nor changed.
  for (int i = 0; i + 1 < count; ++i) Stroke(*d, points[i], points[i + 1], pen);
  return TRUE;
}
