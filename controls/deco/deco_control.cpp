// "VelDeco": a colour gradient through the caption's colour list, framed
// sunken or raised or with a drop shadow; transparent elsewhere.
#include "draw/gdi_scope.h"
#include "frame/control_window.h"
#include "frame/library_state.h"
#include "rainbow.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Bits 8 and 9 of the style choose the frame. It is drawn first and r, a private copy, is shrunk
// to what the gradient may cover.
void DrawRainbow(HDC dc, RECT r, WORD style, const char* list) {
  switch ((style >> 8) & 3) {
    case 1:
      FRAMESIMPLE3DRECT(dc, &r, 1, kBlack, kWhite);
      InflateRect(&r, -1, -1);
      break;
    case 2:
      FRAMESIMPLE3DRECT(dc, &r, 1, kWhite, kBlack);
      InflateRect(&r, -1, -1);
      break;
    case 3: {
      // The background is laid first, as the top-right and bottom-left corners stay uncovered. In
      // a 100 x 40 area the shadow starts at 2,2 and the gradient ends at 98,38, leaving a
      // two-pixel black edge at the right and bottom.
      SETBKGND(dc, &r);
      const RECT shadow = {r.left + 2, r.top + 2, r.right, r.bottom};
      FULLCOLRECT(dc, &shadow, kBlack);
      r.right -= 2;
      r.bottom -= 2;
      break;
    }
  }
  const std::vector<COLORREF> colours = ParseColourList(list);
  if (colours.empty()) return;
  // A gradient needs two colours, so a single one fills the area flat.
  if (colours.size() == 1) {
    FULLCOLRECT(dc, &r, colours[0]);
    return;
  }
  const Gradient g = RainbowGradient(colours, r.right - r.left, r.bottom - r.top);
  if (g.leftToRight) {
    // The stock pen is not owned, so the scope only deselects it.
    ObjectScope pen(dc, GetStockObject(NULL_PEN), false);
    int x = r.left;
    for (COLORREF c : g.colours) {
      ObjectScope brush(dc, CreateSolidBrush(c));
      // With a null pen Rectangle fills one pixel less at the right and bottom, so x + 2 paints
      // just column x and r.bottom + 1 reaches the last row.
      Rectangle(dc, x, r.top, x + 2, r.bottom + 1);
      ++x;
    }
  } else {
    int y = r.top;
    for (COLORREF c : g.colours) {
      for (int x = r.left; x < r.right; ++x) SetPixel(dc, x, y, c);
      ++y;
    }
  }
}

void PaintDeco(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  const WORD style = StyleWord(window);
  const std::string caption = Caption(window);
  HDC pic = BUILDBACKPIC(r.right, r.bottom);
  // Starts from the pixels already in the window, so whatever DrawRainbow leaves alone looks
  // transparent.
  BitBlt(pic, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  // An empty caption is fine here: index 0 of an empty std::string is the terminator, so nothing
  // is drawn.
  if ((style & 3) == DECO_RAINBOW && caption[0] == '@') DrawRainbow(pic, r, style, caption.c_str() + 1);
  BitBlt(dc, 0, 0, r.right, r.bottom, pic, 0, 0, SRCCOPY);
  EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK VelDecoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintDeco(window);
    return 1;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace velkat10
