// The menu and keyboard commands of the main window.
#pragma once

#include "platform/windef.h"

// True when `command` is one of the main window's; it has then run.
bool RunMainCommand(HWND window, WPARAM command);
