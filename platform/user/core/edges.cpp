// Solid fills, lines, 3D edges and outlines (see edges.h).
#include "core/edges.h"

namespace platform::user {

// An empty or inverted rectangle returns before any brush exists; otherwise the brush lives just
// for this one fill.
void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void HLine(HDC dc, int x1, int x2, int y, COLORREF color) { FillSolid(dc, RECT{x1, y, x2, y + 1}, color); }
void VLine(HDC dc, int x, int y1, int y2, COLORREF color) { FillSolid(dc, RECT{x, y1, x + 1, y2}, color); }

// For {0,0,10,10} the light strokes cover pixels 0 to 8 of row 0 and column 0, then the shadow
// strokes run the full 0 to 9.
void Edge(HDC dc, const RECT& r, COLORREF light, COLORREF shadow) {
  HLine(dc, r.left, r.right - 1, r.top, light);
  VLine(dc, r.left, r.top, r.bottom - 1, light);
  HLine(dc, r.left, r.right, r.bottom - 1, shadow);
  VLine(dc, r.right - 1, r.top, r.bottom, shadow);
}

void Outline(HDC dc, const RECT& r, COLORREF color) { Edge(dc, r, color, color); }

}  // namespace platform::user
