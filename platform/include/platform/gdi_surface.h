// The painter's hooks for the window layer and the display: device contexts
// over a surface the caller owns (the screen, a window's backing), and the
// surface behind a bitmap. Not for programs; they use GetDC/BeginPaint.
#pragma once

#include "platform/region.h"
#include "platform/surface.h"
#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace platform {

// A DC drawing into `surface` with logical (0,0) at `origin` (surface
// pixels) and every pixel clipped to `visible` (surface coordinates). The
// surface must outlive the DC. Returns 0 when the handle table is full.
HDC CreateSurfaceDC(Surface& surface, POINT origin, const Region& visible);
// Moves a surface DC's origin, e.g. when its window moves. FALSE for a DC
// that is not a surface DC.
BOOL SetDCOrigin(HDC dc, POINT origin);
POINT GetDCOrigin(HDC dc);
// Replaces the visible region (surface coordinates) of a surface DC.
BOOL SetDCVisibleRegion(HDC dc, const Region& visible);
// Frees a surface DC with its state; the objects selected into it stay alive
// (they are the program's). FALSE for any other handle.
BOOL ReleaseSurfaceDC(HDC dc);

// The pixels of a bitmap (monochrome bitmaps hold only 0x000000 and
// 0xFFFFFF), or nullptr for a handle that is not a bitmap.
Surface* BitmapSurface(HBITMAP bitmap);
// Whether a bitmap is monochrome (1 bit per pixel).
bool IsMonochromeBitmap(HBITMAP bitmap);

// The screen that CreateDC("DISPLAY") and display-compatible objects stand
// for. The display backend or the window layer registers it; without one,
// display DCs draw into a small private surface.
void SetScreenSurface(Surface* screen);
Surface* ScreenSurface();

// Live GDI objects of every kind (DCs included, stock objects not), for
// leak checks in tests.
int LiveGdiObjectCount();

// Test hook: the next `count` bitmap creations fail (return 0), as on a
// machine out of memory.
void FailNextBitmaps(int count);

}  // namespace platform

#pragma GCC visibility pop
