// What every control reads of its window: the style word, the caption (the
// first 128 characters) and the two focus notifications to the parent.
#pragma once

#include <string>

#include "platform/user.h"

namespace velkat10 {

inline WORD StyleWord(HWND window) { return LOWORD(static_cast<uintptr_t>(GetWindowLong(window, GWL_STYLE))); }

inline std::string Caption(HWND window) {
  char text[129] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

inline void NotifyFocus(HWND window) {
  HWND parent = GetParent(window);
  SendMessage(parent, WM_USER, 0, 0);
  SendMessage(parent, WM_USER + 1, static_cast<WPARAM>(GetDlgCtrlID(window)), 1);
}

}  // namespace velkat10
