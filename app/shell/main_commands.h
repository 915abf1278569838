// The menu and keyboard commands of the main window.
#pragma once

#include "platform/user.h"

// True when `command` is one of the main window's; it has then run.
bool RunMainCommand(HWND window, WPARAM command);

// True for a key the message loop hands to the focused window without
// looking it up among the accelerators.
bool KeyStaysWithFocus(const MSG& msg);
