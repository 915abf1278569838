// The button control's state, shared by its procedure and its painting.
#pragma once

#include "stdcontrols/controls.h"

namespace platform::user {

struct ButtonState {
  WORD check = BST_UNCHECKED;  // check boxes and radio buttons
  bool pushed = false;         // drawn pressed (mouse held over it, Space down, BM_SETSTATE)
  bool tracking = false;       // the mouse went down on it and is captured
  bool spaceDown = false;
  HFONT font = 0;
};

inline DWORD ButtonType(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & BS_TYPEMASK; }

inline bool IsPushType(DWORD type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW;
}
inline bool IsCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
inline bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

void PaintButton(HWND window, HDC dc, const ButtonState& state);

}  // namespace platform::user
