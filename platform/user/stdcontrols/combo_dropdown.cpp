// The combo box's drop-down list: it opens under the field (above it when
// the screen ends), holds the mouse while it is open, and closes when an
// item is taken (click, Return), given up (Escape, a click elsewhere, the
// focus leaving) or the field is clicked again. The keyboard moves the
// selection directly while the list is closed.
#include <algorithm>

#include "stdcontrols/combo_state.h"
#include "stdcontrols/listbox_state.h"

namespace platform::user {
namespace {

int ListCount(const ComboState& s) { return static_cast<int>(SendMessage(s.list, LB_GETCOUNT, 0, 0)); }
int Highlight(const ComboState& s) { return static_cast<int>(SendMessage(s.list, LB_GETCURSEL, 0, 0)); }

int PageOf(const ComboState& s) {
  auto ls = ListBoxStateOf(s.list);
  return ls ? std::max(1, VisibleItems(s.list, *ls) - 1) : 1;
}

// The width the list needs to show its longest item whole: the text, the
// margins the list draws it with, the borders and a scroll bar when not
// every item fits in `rows`.
int WidestItemWidth(const ComboState& s, int rows) {
  auto ls = ListBoxStateOf(s.list);
  if (!ls || OwnerDrawn(ListStyle(s.list)) || ls->items.empty()) return 0;
  const HDC dc = GetDC(s.list);
  const HGDIOBJ previous = ls->font ? SelectObject(dc, ls->font) : 0;
  int widest = 0;
  for (const ListItem& item : ls->items) {
    SIZE size{};
    GetTextExtentPoint(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(s.list, dc);
  constexpr int kTextMargins = 2 * 2, kBorders = 2;
  const bool scrolls = static_cast<int>(ls->items.size()) > rows;
  return widest + kTextMargins + kBorders + (scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0);
}

// Where the list shows, in screen coordinates. Its height holds whole items,
// taking the last one when more than half of it fits; it is as wide as the
// field, or wider where an item would be cut, as far as the screen allows.
RECT DropRect(HWND window, const ComboState& s) {
  RECT r;
  GetWindowRect(window, &r);
  const int field = r.bottom - r.top;
  int height = std::max(field, s.totalHeight - field);
  const int item = std::max(1, static_cast<int>(SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0)));
  const int rows = std::max(1, (height - 2 + item / 2) / item);
  if (!(GetWindowLong(window, GWL_STYLE) & CBS_NOINTEGRALHEIGHT)) height = rows * item + 2;
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  int top = r.bottom;
  if (top + height > screen && r.top - height >= 0) top = r.top - height;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int width = std::min(std::max<int>(r.right - r.left, WidestItemWidth(s, rows)), screenWidth);
  const int left = std::max(0, std::min<int>(r.left, screenWidth - width));
  return RECT{left, top, left + width, top + height};
}

}  // namespace

void DropDown(HWND window, ComboState& s) {
  if (s.dropped || !s.list || !IsWindow(s.list)) return;
  NotifyParent(window, CBN_DROPDOWN);
  if (!IsWindow(window) || s.dropped) return;
  s.openSelection = Highlight(s);
  const RECT r = DropRect(window, s);
  SetWindowPos(s.list, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Scrolled so the selection shows.
  if (s.openSelection >= 0) SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.openSelection), 0);
  s.dropped = true;
  SetCapture(window);
  InvalidateRect(window, nullptr, FALSE);
}

void CloseUp(HWND window, ComboState& s, bool take) {
  if (!s.dropped) return;
  const int highlighted = Highlight(s);
  const int before = s.openSelection;
  s.dropped = false;
  s.tracking = false;
  s.buttonDown = false;
  if (GetCapture() == window) ReleaseCapture();
  ShowWindow(s.list, SW_HIDE);
  SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(before), 0);
  InvalidateRect(window, nullptr, FALSE);
  NotifyParent(window, CBN_CLOSEUP);
  if (!IsWindow(window)) return;
  if (take && highlighted >= 0) {
    // Taking the item already selected still puts its text back in the edit.
    ComboSelect(window, s, highlighted, highlighted != before);
    if (IsWindow(window)) NotifyParent(window, CBN_SELENDOK);
  } else {
    NotifyParent(window, CBN_SELENDCANCEL);
  }
}

LRESULT ComboKeyDown(HWND window, ComboState& s, WPARAM key, bool alt) {
  if (alt || (key == VK_F4 && !s.extendedUI)) {
    if (s.dropped) CloseUp(window, s, true);
    else DropDown(window, s);
    return 0;
  }
  const int count = ListCount(s);
  if (s.dropped) {
    switch (key) {
      case VK_RETURN: CloseUp(window, s, true); return 0;
      case VK_ESCAPE: CloseUp(window, s, false); return 0;
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END: SendMessage(s.list, WM_KEYDOWN, key, 0); return 0;
      default: return 0;
    }
  }
  if (s.extendedUI && key == VK_DOWN) {
    DropDown(window, s);
    return 0;
  }
  if (count == 0) return 0;
  const int sel = ComboSelection(s);
  int next;
  switch (key) {
    case VK_UP: next = sel < 0 ? 0 : sel - 1; break;
    case VK_DOWN: next = sel < 0 ? 0 : sel + 1; break;
    case VK_PRIOR: next = sel - PageOf(s); break;
    case VK_NEXT: next = sel + PageOf(s); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return 0;
  }
  ComboSelect(window, s, std::clamp(next, 0, count - 1), true);
  return 0;
}

LRESULT ComboChar(HWND window, ComboState& s, WPARAM character) {
  if (s.edit || character < 0x20) return 0;
  const char wanted[2] = {static_cast<char>(character), 0};
  const int from = s.dropped ? Highlight(s) : ComboSelection(s);
  const LRESULT found = SendMessage(s.list, LB_FINDSTRING, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(wanted));
  if (found < 0) return 0;
  if (s.dropped) SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
  else ComboSelect(window, s, static_cast<int>(found), true);
  return 0;
}

LRESULT ComboMouse(HWND window, ComboState& s, UINT message, POINT at) {
  POINT screen = at;
  ClientToScreen(window, &screen);
  RECT listRect{};
  if (s.dropped) GetWindowRect(s.list, &listRect);
  const bool inList = s.dropped && PtInRect(&listRect, screen);
  POINT listPoint = screen;
  ScreenToClient(s.list, &listPoint);
  auto ls = ListBoxStateOf(s.list);
  const int item = inList && ls ? ItemAt(s.list, *ls, listPoint) : -1;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!s.dropped) {
        const ComboLayout l = LayoutCombo(window);
        const bool onButton = PtInRect(&l.button, at) != 0;
        const HWND focus = s.edit ? s.edit : window;
        if (GetFocus() != focus) SetFocus(focus);
        if (!IsWindow(window) || (s.edit && !onButton)) return 0;
        DropDown(window, s);
        s.tracking = true;
        s.buttonDown = onButton;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      }
      if (inList && ls && ls->scroll && IsWindowVisible(ls->scroll)) {
        // The list's scroll bar works as usual; it gives the mouse back
        // when it is done (see the list's SB_ENDSCROLL).
        RECT bar;
        GetWindowRect(ls->scroll, &bar);
        if (PtInRect(&bar, screen)) {
          POINT p = screen;
          ScreenToClient(ls->scroll, &p);
          SendMessage(ls->scroll, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
          return 0;
        }
      }
      if (inList) {
        if (item >= 0) SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
        s.tracking = true;
        return 0;
      }
      CloseUp(window, s, false);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dropped && s.tracking && item >= 0 && item != Highlight(s))
        SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
      return 0;
    case WM_LBUTTONUP:
      if (!s.dropped || !s.tracking) return 0;
      s.tracking = false;
      if (s.buttonDown) {
        s.buttonDown = false;
        InvalidateRect(window, nullptr, FALSE);
      }
      if (item >= 0) CloseUp(window, s, true);
      return 0;
    default: return 0;
  }
}

}  // namespace platform::user
