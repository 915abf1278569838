// The strokes of the classic grey look: solid fills, one-pixel lines, the
// 3D edge and the outline. The frames, the menus and the standard controls
// all draw with these.
#pragma once

#include "platform/gdi.h"

namespace platform::user {

// Fills with a solid colour; an empty rectangle draws nothing.
void FillSolid(HDC dc, const RECT& r, COLORREF color);
// Lines one pixel thick, their end excluded.
void HLine(HDC dc, int x1, int x2, int y, COLORREF color);
void VLine(HDC dc, int x, int y1, int y2, COLORREF color);
// Light on the top and left, shadow on the bottom and right, one pixel;
// the top-right and bottom-left corners take the shadow.
void Edge(HDC dc, const RECT& r, COLORREF light, COLORREF shadow);
// A one-pixel ring in one colour.
void Outline(HDC dc, const RECT& r, COLORREF color);

}  // namespace platform::user
