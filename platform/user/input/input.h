// Input and who receives it: display events turned into messages, the key
// state, activation, the focus and the capture, cursors. Internal to w16user.
#pragma once

#include "core/wm.h"

namespace platform::user {

// Turns the next display event into input messages; false when none is due.
bool TranslateNextEvent();
bool TakeInputMessage(HWND filter, UINT first, UINT last, bool remove, MSG* msg);
// The characters typed with the key of a WM_KEYDOWN or WM_SYSKEYDOWN
// (what TranslateMessage posts for it).
std::string TypedCharsFor(const MSG* msg);
bool HasInput();
POINT MousePosition();
void ForgetHandle(HWND hwnd);  // the window goes away
void ForgetFocusAndActivation(Window* dying);
HWND CaptureWindow();
void ActivateWindow(HWND hwnd, WPARAM how);
HWND ActiveWindow();
void SetAppActive(bool active);
// The host window was closed, or a script ran out: the active window is
// asked to close from its system menu (the program quits when it has none).
bool RequestClose();
// Activation leaves a window that goes away or hides; the focus leaves
// a window (and its children) that can no longer have it.
void ActivateOther(Window* leaving);
void MoveFocusOutOf(Window* w);
// A new cursor handle for a monochrome cursor (cursors.cpp).
HCURSOR AddCustomCursor(MonoCursor cursor);

}  // namespace platform::user
