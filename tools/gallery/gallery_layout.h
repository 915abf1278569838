// The gallery's child controls, laid out on its main window.
#pragma once

#include "platform/windef.h"

namespace gallery {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Creates every sample control on `main`.
void CreateSamples(HWND main, HINSTANCE instance);

// The bands the gallery paints in plain colours behind transparent
// labels and decorations, so that their transparency shows.
void PaintBackdrops(HDC dc);

// The library's drawing routines, in a row from `top`.
void PaintDrawingSamples(HDC dc, int top);

}  // namespace gallery
