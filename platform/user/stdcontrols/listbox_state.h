// The list box's state and what its procedure, input, painting and the
// combo box (which owns a list box as its drop-down) share.
#pragma once

#include <string>
#include <vector>

#include "stdcontrols/controls.h"

namespace platform::user {

struct ListItem {
  std::string text;
  DWORD data = 0;
};

struct ListBoxState {
  std::vector<ListItem> items;
  int selected = -1;
  int caret = 0;  // the item with the focus rectangle
  int top = 0;    // first item shown
  int itemHeight = 0;
  int askedHeight = 0;  // the window height it was made with, before fitting whole items
  HFONT font = 0;
  HWND scroll = 0;   // the child scroll bar of WS_VSCROLL
  HWND combo = 0;    // the combo box this is the drop-down of
  bool tracking = false;
  bool redraw = true;
};

inline DWORD ListStyle(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }
inline bool OwnerDrawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
inline bool HasStrings(DWORD style) { return !OwnerDrawn(style) || (style & LBS_HASSTRINGS); }

std::shared_ptr<ListBoxState> ListBoxStateOf(HWND window);
// The rectangle items are drawn in (the client area less borders and the
// scroll bar).
RECT ItemArea(HWND window, const ListBoxState& s);
int VisibleItems(HWND window, const ListBoxState& s);
// The item at a client point; -1 above or below the items.
int ItemAt(HWND window, const ListBoxState& s, POINT p);
void ScrollTo(HWND window, ListBoxState& s, int top);
void EnsureVisible(HWND window, ListBoxState& s, int index);
// Moves the selection; LBN_SELCHANGE when `notify` and it changed.
void SelectItem(HWND window, ListBoxState& s, int index, bool notify);
void LayoutScrollBar(HWND window, ListBoxState& s);
void PaintListBox(HWND window, HDC dc, const ListBoxState& s);
LRESULT ListKeyDown(HWND window, ListBoxState& s, WPARAM key);
LRESULT ListChar(HWND window, ListBoxState& s, WPARAM character);
LRESULT ListMouse(HWND window, ListBoxState& s, UINT message, POINT at);
void ListScroll(HWND window, ListBoxState& s, WPARAM code, int position);
// Finds an item whose text starts with (or is, when `exact`) `text`,
// without regard to case, searching after `start` and going round.
int FindItem(const ListBoxState& s, int start, const char* text, bool exact);
// LB_DIR: adds what `spec` matches; the index of the last one added.
LRESULT AddDirectory(HWND window, UINT attributes, const char* spec, UINT addMessage);
// Sends LBN_* (or, for a drop-down, tells its combo box).
void ListNotify(HWND window, const ListBoxState& s, WORD code);

}  // namespace platform::user
