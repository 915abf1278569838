// The slanted and the rounded plate of the buttons: a face fill and a
// bevel of `depth` rings, light toward the upper left.
#include <algorithm>

#include "gdi_scope.h"
#include "velkat10/velkat10.h"

using velkat10::ObjectScope;
using velkat10::SolidPen;

extern "C" {

void WINAPI FILL3DRHOMBO(HDC dc, LPCRECT rect, int depth, COLORREF face, COLORREF light, COLORREF shadow) {
  const int s = (rect->bottom - rect->top) / 4;
  {
    ObjectScope pen(dc, GetStockObject(NULL_PEN), false);
    ObjectScope brush(dc, CreateSolidBrush(face));
    const POINT corners[4] = {
        {rect->left + s, rect->top}, {rect->right, rect->top}, {rect->right - s, rect->bottom}, {rect->left, rect->bottom}};
    Polygon(dc, corners, 4);
  }
  int l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
  // A negative depth would run the ring loop through the whole 16-bit range.
  for (int ring = std::max(depth, 0); ring > 0; --ring) {
    {
      ObjectScope pen(dc, SolidPen(light));
      MoveTo(dc, l, b);
      LineTo(dc, l + s, t);
      LineTo(dc, r, t);
    }
    {
      ObjectScope pen(dc, SolidPen(shadow));
      MoveTo(dc, r, t);
      LineTo(dc, r - s, b);
      LineTo(dc, l, b);
    }
    ++l, ++t, --r, --b;
  }
}

BOOL WINAPI FILL3DROUND(HDC dc, LPCRECT rect, int depth, COLORREF face, COLORREF light, COLORREF shadow) {
  const int radius = (rect->bottom - rect->top) / 2;
  int l = rect->left + radius, t = rect->top, r = rect->right - radius - 1, b = rect->bottom - 1;
  ObjectScope brush(dc, CreateSolidBrush(face));
  for (int ring = std::max(depth, 0); ring > 0; --ring) {
    {
      ObjectScope pen(dc, SolidPen(light));
      Chord(dc, l - radius, t, l + radius, b, l, t, l, b);
      MoveTo(dc, l, t);
      LineTo(dc, r, t);
    }
    {
      ObjectScope pen(dc, SolidPen(shadow));
      Chord(dc, r - radius, t, r + radius, b, r, b, r, t);
      MoveTo(dc, r, b);
      LineTo(dc, l, b);
    }
    ++l, ++t, --r, --b;
  }
  ObjectScope pen(dc, SolidPen(face));
  Rectangle(dc, l - 1, t, r + 2, b);
  pen.Release();
  return brush.Release();
}

}  // extern "C"
