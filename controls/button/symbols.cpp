// The media symbols drawn instead of the captions "Play", ">", "Stop",
// "[]" and "()": a triangle, a square or a disc in the colour of the
// effect bits, with a relief of offset copies.
#include <cstring>

#include "button_state.h"
#include "draw/gdi_scope.h"
#include "platform/user.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

enum class Symbol { None, Triangle, Square, Disc };

// The match is exact and case-sensitive: "play" stays ordinary text.
Symbol SymbolOf(const char* caption) {
  if (strcmp(caption, "Play") == 0 || strcmp(caption, ">") == 0) return Symbol::Triangle;
  if (strcmp(caption, "Stop") == 0 || strcmp(caption, "[]") == 0) return Symbol::Square;
  if (strcmp(caption, "()") == 0) return Symbol::Disc;
  return Symbol::None;
}

// Draws rows from the top and bottom edges toward the middle. An even height is made odd so both
// halves meet in one row: height 8 becomes 9, and at i = 4 both lines fall on row 4, from left + 2
// to left + 8, as LineTo omits its end point. The width follows from the height; box.right is not
// used.
void Triangle(HDC dc, RECT box, COLORREF colour) {
  ObjectScope pen(dc, SolidPen(colour));
  if ((box.bottom - box.top) % 2 == 0) ++box.bottom;
  for (int i = 0; i <= (box.bottom - box.top) / 2; ++i) {
    MoveTo(dc, box.left + i / 2, box.top + i);
    LineTo(dc, box.left + 2 * i + 1, box.top + i);
    MoveTo(dc, box.left + i / 2, box.bottom - i - 1);
    LineTo(dc, box.left + 2 * i + 1, box.bottom - i - 1);
  }
}

void Disc(HDC dc, RECT box, COLORREF colour) {
  ObjectScope pen(dc, SolidPen(colour));
  ObjectScope brush(dc, CreateSolidBrush(colour));
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
}

// The six relief copies, then the symbol itself on top.
template <typename Draw>
void WithRelief(HDC dc, const RECT& box, COLORREF colour, COLORREF upperLeft, COLORREF lowerRight, Draw draw) {
  struct Copy {
    int dx, dy;
    bool upper;
  };
  // Later copies paint over earlier ones, and the symbol covers them all but for a one-pixel rim.
  constexpr Copy copies[6] = {{-1, -1, true}, {1, 1, false}, {0, -1, true}, {0, 1, false}, {-1, 0, true}, {1, 0, false}};
  for (const Copy& c : copies) {
    RECT shifted = box;
    OffsetRect(&shifted, c.dx, c.dy);
    draw(dc, shifted, c.upper ? upperLeft : lowerRight);
  }
  draw(dc, box, colour);
}

}  // namespace

bool IsSymbolCaption(const char* caption) { return SymbolOf(caption) != Symbol::None; }

void DrawSymbol(HDC dc, const RECT& r, const char* caption, int effect, bool pressed) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The box is h / 2 wide and 2h / 5 high, centred in r. For 60 x 20 at the origin it spans 25 to
  // 35 across and 6 to 14 down.
  RECT box;
  box.left = r.left + (w - h / 2) / 2;
  box.right = box.left + h / 2;
  box.top = r.top + (h - 2 * h / 5) / 2;
  box.bottom = box.top + 2 * h / 5;
  // Bit 0 is red, bit 1 green and bit 2 blue, so 3 gives yellow and 0 black.
  const COLORREF colour = RGB((effect & 1) ? 255 : 0, (effect & 2) ? 255 : 0, (effect & 4) ? 255 : 0);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  // Dark above and light below makes the symbol look sunk into a raised plate; a pressed plate
  // swaps the two.
  const COLORREF upperLeft = pressed ? white : black, lowerRight = pressed ? black : white;
  switch (SymbolOf(caption)) {
    case Symbol::Triangle: WithRelief(dc, box, colour, upperLeft, lowerRight, Triangle); break;
    case Symbol::Disc: WithRelief(dc, box, colour, upperLeft, lowerRight, Disc); break;
    // The square needs no offset copies, since FILLSIMPLE3DRECT draws its bevel inside the box.
    case Symbol::Square: FILLSIMPLE3DRECT(dc, &box, 1, colour, upperLeft, lowerRight); break;
    case Symbol::None: break;
  }
}

}  // namespace velkat10
