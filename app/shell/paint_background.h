// WM_PAINT of the windows whose whole client area shows the control
// library's background: the main window, the player bar and the dialogs.
#pragma once

#include "platform/user.h"
#include "velkat10/velkat10.h"

inline void PaintClientBackground(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  SETBKGND(dc, &client);
  EndPaint(window, &ps);
}
