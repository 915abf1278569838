// Engraved lines and the ruled grid: a light stroke beside a shadow one.
#include "gdi_scope.h"
#include "velkat10/velkat10.h"

using velkat10::ObjectScope;
using velkat10::SolidPen;

extern "C" {

// Draws two-colour strokes with GDI pens: a single line in the caller's two colours, or a whole
// grid in the library's light and shadow colours. The single line relies on the DC's current
// position, as its second stroke starts where the first ended. The grid lays down its rows first
// and its columns over them.
BOOL WINAPI DRAWENGRAVEDLINE(HDC dc, int x1, int y1, int x2, int y2, int, COLORREF first, COLORREF second) {
  {
    ObjectScope pen(dc, SolidPen(first));
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
  }
  ObjectScope pen(dc, SolidPen(second));
  LineTo(dc, 2 * x2 - x1, 2 * y2 - y1);
  return pen.Release();
}

int WINAPI DRAWHORVARGRID(HDC dc, LPCRECT r, int count, const INT16 FAR* offsets, int spacing) {
  // A spacing below 1 would never leave the row loop.
  if (spacing < 1) spacing = 1;
  const HPEN white = SolidPen(VELKAT_LIGHT), grey = SolidPen(VELKAT_SHADOW);
  const HGDIOBJ previous = SelectObject(dc, white);
  int lines = 0;
  // The result counts rows, not columns: a height of 10 with spacing 4 draws at 0, 4 and 8 and
  // returns 3.
  for (int y = r->top; y < r->bottom; y += spacing, ++lines) {
    SelectObject(dc, white);
    MoveTo(dc, r->left, y);
    LineTo(dc, r->right, y);
    SelectObject(dc, grey);
    MoveTo(dc, r->left, y + 1);
    LineTo(dc, r->right, y + 1);
  }
  for (int i = 0; i < count && offsets != nullptr; ++i) {
    const int x = r->left + offsets[i];
    SelectObject(dc, white);
    MoveTo(dc, x, r->top);
    LineTo(dc, x, r->bottom);
    SelectObject(dc, grey);
    MoveTo(dc, x + 1, r->top);
    LineTo(dc, x + 1, r->bottom);
  }
  // The old pen goes back first, because a pen must not be deleted while a DC holds it.
  SelectObject(dc, previous);
  DeleteObject(white);
  DeleteObject(grey);
  return lines;
}

}  // extern "C"
