// Window message numbers, generated from the one list in user_msgtable.h,
// and their names for logs and test output.
#pragma once

#include <string>

#include "platform/windef.h"

#pragma GCC visibility push(default)

#define MORVELO_MESSAGE(name, value) constexpr UINT name = value;
#include "platform/user_msgtable.h"
#undef MORVELO_MESSAGE

constexpr UINT WM_KEYFIRST = WM_KEYDOWN;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_MOUSEFIRST = WM_MOUSEMOVE;
constexpr UINT WM_MOUSELAST = WM_MBUTTONDBLCLK;
constexpr UINT WM_DDE_FIRST = WM_DDE_INITIATE;
constexpr UINT WM_DDE_LAST = WM_DDE_EXECUTE;

namespace platform {

// "WM_CREATE" for 0x0001, "WM_USER+5" above WM_USER, a registered message's
// own name (RegisterWindowMessage), else the number in hex ("0x0123").
std::string MessageName(UINT message);

}  // namespace platform

#pragma GCC visibility pop
