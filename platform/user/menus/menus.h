// What the rest of w16user asks of the menus: the bar drawn into a frame,
// the item under a point, the menu loop, the system menu. Internal.
#pragma once

#include "core/wm.h"

namespace platform::user {

void DrawMenuBarInto(Window* w, HDC windowDC, const RECT& bar, int hotItem);
int MenuBarItemAt(Window* w, POINT screen);
// Runs the menu loop on the window's menu bar (or its system menu).
void TrackMenuBar(HWND hwnd, int startItem, bool byKeyboard);
void TrackSystemMenu(HWND hwnd, bool byKeyboard);
void OnMenuChar(HWND hwnd, BYTE character);
HMENU MakeSystemMenu(Window* w);

}  // namespace platform::user
