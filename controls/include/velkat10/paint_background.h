// WM_PAINT of the windows whose whole client area shows the control
// library's background: a program's main window, its bars and its dialogs.
// Inline, so it adds nothing to the library's exports.
#pragma once

#include "platform/user.h"
#include "velkat10/velkat10.h"

#pragma GCC visibility push(default)

inline void PaintClientBackground(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  SETBKGND(dc, &client);
  EndPaint(window, &ps);
}

#pragma GCC visibility pop
