// The sample program of the window layer: a main window with a menu and
// accelerators, a canvas child that draws with the mouse, and a timer.
#pragma once

#include "platform/user.h"
#include "sample_ids.h"

constexpr UINT kTickTimer = 1;
constexpr UINT kTickPeriod = 1000;
constexpr int kTickerHeight = 24;  // the strip above the canvas showing the seconds

ATOM RegisterCanvasClass(HINSTANCE instance);
HWND CreateCanvas(HWND parent, HINSTANCE instance);
void ClearCanvas(HWND canvas);
void SetCanvasPen(HWND canvas, COLORREF colour);
