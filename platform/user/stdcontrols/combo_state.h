// The combo box's state and the parts of it (layout, drop-down, painting)
// its files share. The items live in the drop-down list box; while the
// list is down its highlight may wander, and the combo box's selection
// changes only when the user takes an item.
#pragma once

#include "stdcontrols/controls.h"

namespace platform::user {

struct ComboState {
  HWND list = 0;  // the drop-down: a list box of its own popup class
  HWND edit = 0;  // CBS_DROPDOWN's edit field
  bool dropped = false;
  bool tracking = false;     // the mouse has stayed down since it dropped the list
  bool buttonDown = false;   // the arrow button drawn pressed
  int openSelection = -1;    // the selection when the list went down
  int totalHeight = 0;       // the height it was made with: field and list together
  HFONT font = 0;
  bool settingEdit = false;  // the combo box itself writes its edit: no CBN_EDITCHANGE
  bool extendedUI = false;
};

inline DWORD ComboType(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & CBS_TYPEMASK; }
inline bool HasEdit(HWND window) { return ComboType(window) != CBS_DROPDOWNLIST; }

struct ComboLayout {
  RECT frame{};   // the field's outline (classic) or the sunken border (3D)
  RECT field{};   // where the selection (or the edit) shows
  RECT button{};  // the arrow button
  RECT gap{};     // between a classic drop-down's edit and its button
  bool threeD = false;
};

ComboLayout LayoutCombo(HWND window);
// Puts the edit field where the layout says (the look may change after
// the combo box was made).
void PlaceEdit(HWND window, const ComboState& s);
void PaintCombo(HWND window, HDC dc, const ComboState& s);
int ComboSelection(const ComboState& s);
// Selection by the program or the keyboard; CBN_SELCHANGE when `notify`
// and it changed.
void ComboSelect(HWND window, ComboState& s, int index, bool notify);
void DropDown(HWND window, ComboState& s);
// Closes the list; `take` makes its highlighted item the selection.
void CloseUp(HWND window, ComboState& s, bool take);
LRESULT ComboKeyDown(HWND window, ComboState& s, WPARAM key, bool alt);
LRESULT ComboChar(HWND window, ComboState& s, WPARAM character);
LRESULT ComboMouse(HWND window, ComboState& s, UINT message, POINT at);

}  // namespace platform::user
