// The box plate: a face with a bevel and a folded top-right corner whose
// inside glitters in random orange (raised) or green (pushed in) pixels.
#include "background/random.h"
#include "button_state.h"
#include "draw/gdi_scope.h"

namespace velkat10 {
namespace {

constexpr COLORREF kNormalGlitter[4] = {RGB(192, 63, 0), RGB(255, 127, 0), RGB(255, 192, 0), RGB(255, 127, 0)};
constexpr COLORREF kPressedGlitter[4] = {RGB(0, 255, 255), RGB(0, 192, 0), RGB(0, 255, 0), RGB(0, 127, 0)};

void Stroke(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  ObjectScope pen(dc, SolidPen(colour));
  auto p = points.begin();
  MoveTo(dc, p->x, p->y);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
}

}  // namespace

ButtonState& Buttons() {
  static ButtonState state;
  return state;
}

void DrawBoxPlate(HDC dc, const RECT& rect, bool pressed) {
  const PlateColours& c = pressed ? Buttons().pressed : Buttons().normal;
  const int rings = pressed ? 3 : 2;
  // Pushed in, the plate starts beyond the lower right, so the first rings'
  // right and bottom strokes fall outside the button.
  int l = rect.left, t = rect.top;
  int r = pressed ? rect.right + 3 : rect.right - 1;
  int b = pressed ? rect.bottom + 3 : rect.bottom - 1;
  const int n = pressed ? 2 * (rect.bottom - rect.top + 1) / 5 : (b - rect.top) / 3;
  {
    ObjectScope pen(dc, SolidPen(RGB(0, 0, 0)));
    ObjectScope brush(dc, CreateSolidBrush(c.face));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
  for (int i = 0; i < rings; ++i) {
    ++l, ++t, --r, --b;
    Stroke(dc, c.lowerRight, {{r, t}, {r, b}, {l, b}});
    Stroke(dc, c.lowerRight, {{r - n, t + 1}, {r - 1, t + 1}});
    Stroke(dc, c.upperLeft, {{l, b - 1}, {l, t}, {r, t}});
    Stroke(dc, c.upperLeft, {{r - 1, t + 1}, {r - 1, t + 1 + n}, {r - n - 1, t + 1}});
  }
  if (pressed) {
    DrawPressedGlitter(dc, rect);
    return;
  }
  for (int j = 2; j <= n - 1; ++j)
    for (int x = r - n + j - 1; x <= r - 2; ++x) SetPixel(dc, x, t + j, kNormalGlitter[RandomNext() & 3]);
}

void DrawPressedGlitter(HDC dc, const RECT& rect) {
  const int n = (rect.bottom - 1 - rect.top) / 3;
  for (int j = 2; j <= n - 1; ++j)
    for (int x = rect.right - n + j - 2; x <= rect.right - 3; ++x)
      SetPixel(dc, x, rect.top + 2 + j, kPressedGlitter[RandomNext() & 3]);
}

}  // namespace velkat10
