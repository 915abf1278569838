// Drawing shared by the standard controls: control colours from the parent,
// the classic push-button frame, the sunken border of the 3D look, arrows,
// the control's font and the focus rectangle.
#include <algorithm>

#include "stdcontrols/controls.h"

namespace platform::user {

HBRUSH ControlColors(HWND control, HDC dc, WORD type, HWND target) {
  const HWND parent = target ? target : GetParent(control);
  HBRUSH brush = 0;
  if (parent) brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, type)));
  if (brush) return brush;
  // A parent that gives no brush leaves the window colours, as
  // DefWindowProc would have set them.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
}

RECT DrawButtonFrame(HDC dc, RECT r, bool pressed, int outline, bool roundCorners) {
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int i = 0; i < outline; ++i) {
    // The outermost ring leaves its corner pixels to the background: the
    // classic button's rounded corners.
    const int cut = (i == 0 && roundCorners) ? 1 : 0;
    HLine(dc, r.left + cut, r.right - cut, r.top, black);
    HLine(dc, r.left + cut, r.right - cut, r.bottom - 1, black);
    VLine(dc, r.left, r.top + cut, r.bottom - cut, black);
    VLine(dc, r.right - 1, r.top + cut, r.bottom - cut, black);
    InflateRect(&r, -1, -1);
  }
  FillSolid(dc, r, face);
  if (pressed) {
    HLine(dc, r.left, r.right, r.top, shadow);
    VLine(dc, r.left, r.top, r.bottom, shadow);
    return RECT{r.left + 2, r.top + 2, r.right, r.bottom};
  }
  // Two pixels of light above and left, two of shadow below and right.
  for (int i = 0; i < 2; ++i) {
    HLine(dc, r.left, r.right - i, r.top + i, light);
    VLine(dc, r.left + i, r.top, r.bottom - i, light);
    HLine(dc, r.left + i, r.right, r.bottom - 1 - i, shadow);
    VLine(dc, r.right - 1 - i, r.top + i, r.bottom, shadow);
  }
  return RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

void DrawSunkenBorder(HDC dc, const RECT& r) {
  Edge(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  Edge(dc, inner, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
}

void PaintThreeDBorder(HWND window) {
  const HDC dc = GetWindowDC(window);
  RECT r;
  GetWindowRect(window, &r);
  OffsetRect(&r, -r.left, -r.top);
  Edge(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  ReleaseDC(window, dc);
}

void DrawArrow(HDC dc, const RECT& box, Arrow direction, COLORREF color) {
  const int w = box.right - box.left, h = box.bottom - box.top;
  // A solid triangle whose base is about half the box's smaller side.
  const int size = std::max(2, (std::min(w, h) + 2) / 4);
  const int cx = box.left + w / 2, cy = box.top + h / 2;
  for (int i = 0; i < size; ++i) {
    switch (direction) {
      case Arrow::Down: HLine(dc, cx - size + 1 + i, cx + size - i, cy - size / 2 + i, color); break;
      case Arrow::Up: HLine(dc, cx - i, cx + i + 1, cy - size / 2 + i, color); break;
      case Arrow::Right: VLine(dc, cx - size / 2 + i, cy - size + 1 + i, cy + size - i, color); break;
      case Arrow::Left: VLine(dc, cx - size / 2 + i, cy - i, cy + i + 1, color); break;
    }
  }
}

HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
  return SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
}

}  // namespace platform::user

using namespace platform::user;

void WINAPI DrawFocusRect(HDC dc, const RECT* rect) {
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return;
  // Every other pixel of the outline inverted, in a checkerboard from the
  // corner, so drawing it again restores what was there.
  const RECT& r = *rect;
  auto dot = [&](int x, int y) {
    if ((x - r.left + y - r.top) % 2 == 0) PatBlt(dc, x, y, 1, 1, DSTINVERT);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
}
