// Current position and lines. The end point of every stroke is left
// unpainted, so joined strokes and XOR strokes touch each pixel once.
#include "tools.h"

using namespace platform;
using namespace platform::gdi;

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.position;
  d->state.position = POINT{x, y};
  return TRUE;
}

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
  d->state.position = POINT{x, y};
  if (pen.visible) d->MakePainter().Line(from, POINT{x, y}, d->state.rop2, pen.color, pen.width);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Dc* d = GetDc(dc);
  if (!d || !points || count < 2) return FALSE;
  PenUse pen = CurrentPen(*d);
  if (!pen.visible) return TRUE;
  Painter painter = d->MakePainter();
  for (int i = 0; i + 1 < count; ++i) painter.Line(points[i], points[i + 1], d->state.rop2, pen.color, pen.width);
  return TRUE;
}
