// The state all "VelBut" buttons share: one set of colours and one pressed
// button, which holds the mouse capture while it is tracked.
#pragma once

#include "platform/windef.h"

namespace velkat10 {

struct PlateColours {
  COLORREF face, lowerRight, upperLeft;
};

struct ButtonState {
  PlateColours normal{RGB(192, 192, 192), RGB(127, 127, 127), RGB(255, 255, 255)};
  PlateColours pressed{RGB(192, 192, 192), RGB(255, 255, 255), RGB(127, 127, 127)};
  bool tracking = false;
  bool inside = false;
  WORD styleCopy = 0;  // read at the last paint, for the glitter timer
};

ButtonState& Buttons();

// The box plate of a button, raised or pushed in, with its glittering
// folded corner.
void DrawBoxPlate(HDC dc, const RECT& r, bool pressed);
// A new sparkle on a pushed-in box's corner (also drawn by the timer).
void DrawPressedGlitter(HDC dc, const RECT& r);

// Whether a caption is drawn as a media symbol, and drawing it.
bool IsSymbolCaption(const char* caption);
void DrawSymbol(HDC dc, const RECT& r, const char* caption, int effect, bool pressed);

}  // namespace velkat10
