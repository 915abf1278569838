// Single-colour rectangles and frames, and the bevelled plates and frames
// built from rings: one ring is an upper-left stroke pair (left edge up,
// top edge right) and a lower-right pair (right edge down, bottom edge
// left), then the edges step one pixel inwards.
#include "gdi_scope.h"
#include "velkat10/velkat10.h"

namespace {

using velkat10::ObjectScope;
using velkat10::SolidPen;

struct Edges {
  int left, top, right, bottom;
};

void Ring(HDC dc, Edges& e, COLORREF upperLeft, COLORREF lowerRight) {
  {
    ObjectScope pen(dc, SolidPen(upperLeft));
    MoveTo(dc, e.left, e.bottom);
    LineTo(dc, e.left, e.top);
    LineTo(dc, e.right, e.top);
  }
  {
    ObjectScope pen(dc, SolidPen(lowerRight));
    MoveTo(dc, e.right, e.top);
    LineTo(dc, e.right, e.bottom);
    LineTo(dc, e.left, e.bottom);
  }
  ++e.left, ++e.top, --e.right, --e.bottom;
}

// Two bands of width / 2 + 1 rings each, the second with the colours swapped.
void Bands(HDC dc, Edges e, int width, COLORREF first, COLORREF second) {
  const int rings = width / 2 + 1;
  for (int i = 0; i < rings; ++i) Ring(dc, e, first, second);
  for (int i = 0; i < rings; ++i) Ring(dc, e, second, first);
}

void BlackOutlinedFace(HDC dc, const RECT& r, COLORREF face) {
  ObjectScope pen(dc, SolidPen(RGB(0, 0, 0)));
  ObjectScope brush(dc, CreateSolidBrush(face));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

}  // namespace

extern "C" {

BOOL WINAPI FULLCOLRECT(HDC dc, LPCRECT rect, COLORREF colour) {
  ObjectScope pen(dc, SolidPen(colour));
  ObjectScope brush(dc, CreateSolidBrush(colour));
  Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  pen.Release();
  return brush.Release();
}

BOOL WINAPI DRAWFRAMERECT(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  ObjectScope pen(dc, SolidPen(colour));
  MoveTo(dc, x, y);
  LineTo(dc, x + width, y);
  LineTo(dc, x + width, y + height);
  LineTo(dc, x, y + height);
  LineTo(dc, x, y);
  return pen.Release();
}

void WINAPI FRAMESIMPLE3DRECT(HDC dc, LPCRECT r, int width, COLORREF upperLeft, COLORREF lowerRight) {
  Bands(dc, {r->left, r->top, r->right - 1, r->bottom - 1}, width, upperLeft, lowerRight);
}

void WINAPI FILLSIMPLE3DRECT(HDC dc, LPCRECT r, int width, COLORREF face, COLORREF light, COLORREF shadow) {
  BlackOutlinedFace(dc, *r, face);
  Bands(dc, {r->left, r->top, r->right - 1, r->bottom - 1}, width, light, shadow);
}

void WINAPI FILL3DRECT(HDC dc, LPCRECT r, int width, COLORREF face, COLORREF light, COLORREF shadow) {
  BlackOutlinedFace(dc, *r, face);
  Bands(dc, {r->left + 1, r->top + 1, r->right - 2, r->bottom - 2}, width, light, shadow);
}

}  // extern "C"
