// The dialog sample's parts: the dialog with every control, which answers
// with a line saying what was chosen in it.
#pragma once

#include <string>

#include "platform/user.h"

// Runs the dialog owned by `owner`; its summary on OK, empty on Cancel.
std::string RunEveryControlDialog(HINSTANCE instance, HWND owner);
