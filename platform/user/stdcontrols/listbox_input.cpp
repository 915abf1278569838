// Input of the list box: arrows, pages, Home and End move the selection, a
// character selects the next item starting with it, the mouse selects
// what it is pressed or dragged over (scrolling past the ends), a double
// click reports LBN_DBLCLK, and the scroll bar scrolls.
#include <algorithm>
#include <cctype>

#include "stdcontrols/listbox_state.h"

namespace platform::user {
namespace {

// LBS_WANTKEYBOARDINPUT: the parent may take a key first (-2: done,
// -1: the default action, else the item to go to).
int AskParent(HWND window, const ListBoxState& s, UINT message, WPARAM key) {
  if (!(ListStyle(window) & LBS_WANTKEYBOARDINPUT) || s.combo) return -1;
  const HWND parent = GetParent(window);
  if (!parent) return -1;
  return static_cast<int16_t>(SendMessage(parent, message, key, MAKELPARAM(window, s.caret)));
}

}  // namespace

LRESULT ListKeyDown(HWND window, ListBoxState& s, WPARAM key) {
  const int answer = AskParent(window, s, WM_VKEYTOITEM, key);
  if (answer == -2) return 0;
  const int count = static_cast<int>(s.items.size());
  if (count == 0) return 0;
  if (answer >= 0) {
    SelectItem(window, s, answer, true);
    return 0;
  }
  const int current = s.selected >= 0 ? s.selected : s.caret;
  const int page = std::max(1, VisibleItems(window, s) - 1);
  int next;
  switch (key) {
    case VK_UP:
    case VK_LEFT: next = s.selected < 0 ? current : current - 1; break;
    case VK_DOWN:
    case VK_RIGHT: next = s.selected < 0 ? current : current + 1; break;
    case VK_PRIOR: next = current - page; break;
    case VK_NEXT: next = current + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return 0;
  }
  SelectItem(window, s, std::clamp(next, 0, count - 1), true);
  return 0;
}

LRESULT ListChar(HWND window, ListBoxState& s, WPARAM character) {
  const int answer = AskParent(window, s, WM_CHARTOITEM, character);
  if (answer == -2) return 0;
  if (answer >= 0) {
    SelectItem(window, s, answer, true);
    return 0;
  }
  if (character < 0x20 || !HasStrings(ListStyle(window))) return 0;
  const char wanted[2] = {static_cast<char>(character), 0};
  const int found = FindItem(s, s.selected >= 0 ? s.selected : -1, wanted, false);
  if (found >= 0) SelectItem(window, s, found, true);
  return 0;
}

LRESULT ListMouse(HWND window, ListBoxState& s, UINT message, POINT at) {
  const int count = static_cast<int>(s.items.size());
  switch (message) {
    case WM_LBUTTONDOWN: {
      if (!s.combo && GetFocus() != window) SetFocus(window);
      if (!IsWindow(window)) return 0;
      const int index = ItemAt(window, s, at);
      if (index >= 0) SelectItem(window, s, index, true);
      if (!IsWindow(window)) return 0;
      s.tracking = true;
      SetCapture(window);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!s.tracking || count == 0) return 0;
      const RECT area = ItemArea(window, s);
      int index;
      if (at.y < area.top) index = std::max(0, s.top - 1);
      else if (at.y >= area.bottom) index = std::min(count - 1, s.top + VisibleItems(window, s));
      else index = ItemAt(window, s, at);
      if (index >= 0 && index != s.selected) SelectItem(window, s, index, true);
      return 0;
    }
    case WM_LBUTTONUP:
      if (s.tracking) {
        s.tracking = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      const int index = ItemAt(window, s, at);
      if (index < 0) return 0;
      SelectItem(window, s, index, true);
      if (IsWindow(window)) ListNotify(window, s, LBN_DBLCLK);
      return 0;
    }
    default: return 0;
  }
}

void ListScroll(HWND window, ListBoxState& s, WPARAM code, int position) {
  const int page = std::max(1, VisibleItems(window, s) - 1);
  switch (code) {
    case SB_LINEUP: ScrollTo(window, s, s.top - 1); break;
    case SB_LINEDOWN: ScrollTo(window, s, s.top + 1); break;
    case SB_PAGEUP: ScrollTo(window, s, s.top - page); break;
    case SB_PAGEDOWN: ScrollTo(window, s, s.top + page); break;
    case SB_TOP: ScrollTo(window, s, 0); break;
    case SB_BOTTOM: ScrollTo(window, s, static_cast<int>(s.items.size())); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(window, s, position); break;
    case SB_ENDSCROLL:
      // A drop-down's scroll bar had the mouse for a while; the combo box
      // takes it back so a click elsewhere still closes the list.
      if (s.combo && SendMessage(s.combo, CB_GETDROPPEDSTATE, 0, 0)) SetCapture(s.combo);
      break;
    default: break;
  }
}

}  // namespace platform::user
