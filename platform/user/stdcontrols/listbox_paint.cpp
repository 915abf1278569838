// The list box's geometry (item area, scroll bar, what is shown) and its
// painting: items in the window colours, the selected one in the
// highlight colours, the focus rectangle, owner-drawn items through
// WM_DRAWITEM, and the sunken border of the 3D look.
#include <algorithm>

#include "platform/kernel.h"
#include "stdcontrols/listbox_state.h"

namespace platform::user {
namespace {

constexpr int kTextMargin = 2;

// Room for the one-pixel sunken edge. Item area, scroll bar and painting all take it from here, so
// they agree on where the rows begin.
int Inset(HWND window, const ListBoxState& s) {
  return (ListStyle(window) & WS_BORDER) && !s.combo && HasThreeDLook(window) ? 1 : 0;
}

bool ScrollShown(const ListBoxState& s) { return s.scroll && IsWindowVisible(s.scroll); }

// A drop-down's colour and draw messages go to the combo box's parent, since that is the window
// that knows the control.
HWND DrawTarget(HWND window, const ListBoxState& s) { return s.combo ? GetParent(s.combo) : GetParent(window); }

}  // namespace

RECT ItemArea(HWND window, const ListBoxState& s) {
  RECT r;
  GetClientRect(window, &r);
  const int inset = Inset(window, s);
  InflateRect(&r, -inset, -inset);
  // One pixel less than the bar's width, because the bar's outer line lies on the list's border.
  // With a client width of 100, no inset and a 16-pixel bar, items end at 85, just where
  // LayoutScrollBar puts the bar.
  if (ScrollShown(s)) r.right -= GetSystemMetrics(SM_CXVSCROLL) - 1;
  return r;
}

int VisibleItems(HWND window, const ListBoxState& s) {
  const RECT area = ItemArea(window, s);
  // Whole rows only: 100 pixels with 16-pixel rows give 6. At least 1, so paging and scrolling
  // still move in a tiny window.
  return std::max(1, (area.bottom - area.top) / std::max(1, s.itemHeight));
}

int ItemAt(HWND window, const ListBoxState& s, POINT p) {
  const RECT area = ItemArea(window, s);
  if (p.y < area.top) return -1;
  // Only the height matters, not the horizontal position. With top 3 and 16-pixel rows, a point 40
  // pixels down is item 3 + 2 = 5. A partly shown last row counts too.
  const int index = s.top + (p.y - area.top) / std::max(1, s.itemHeight);
  return index < static_cast<int>(s.items.size()) ? index : -1;
}

// Fits the bar's place, range, position and visibility to the current items and client size. It
// reads s.top but does not change it.
void LayoutScrollBar(HWND window, ListBoxState& s) {
  if (!s.scroll || !IsWindow(s.scroll)) return;
  RECT r;
  GetClientRect(window, &r);
  const int inset = Inset(window, s);
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  RECT area = r;
  InflateRect(&area, -inset, -inset);
  const int fits = std::max(1, (area.bottom - area.top) / std::max(1, s.itemHeight));
  const int count = static_cast<int>(s.items.size());
  const bool needed = count > fits;
  const bool keep = (ListStyle(window) & LBS_DISABLENOSCROLL) != 0;
  // The bar's outer lines lie on the list's own border, outside the
  // client area, so the two share one black line.
  const int x = r.right - inset - width + 1;
  RECT now;
  GetWindowRect(s.scroll, &now);
  // GetWindowRect answers in screen coordinates, while MoveWindow takes the list's client
  // coordinates, so the corner is converted before the two are compared.
  POINT at{now.left, now.top};
  ScreenToClient(window, &at);
  // Starting one pixel above the client area and two pixels taller, the bar covers the border line
  // at both ends.
  const int height = r.bottom - 2 * inset + 2;
  if (at.x != x || at.y != inset - 1 || now.right - now.left != width || now.bottom - now.top != height)
    MoveWindow(s.scroll, x, inset - 1, width, height, TRUE);
  // The largest top that still fills the list: 20 items with 6 fitting give 0 to 14. The range
  // goes first because SetScrollPos clamps to it.
  SetScrollRange(s.scroll, SB_CTL, 0, std::max(0, count - fits), FALSE);
  SetScrollPos(s.scroll, SB_CTL, s.top, TRUE);
  EnableWindow(s.scroll, needed);
  // LBS_DISABLENOSCROLL keeps the bar visible but disabled when all items fit.
  const bool show = needed || keep;
  if (show != (IsWindowVisible(s.scroll) != 0)) {
    ShowWindow(s.scroll, show ? SW_SHOWNA : SW_HIDE);
    // Showing or hiding the bar changes the width of every row, so the whole list is repainted.
    InvalidateRect(window, nullptr, TRUE);
  }
}

// Any top may be passed, even -1 or the item count; it is clamped so that the last page stays
// full. With redraw off the state still moves, but nothing is invalidated.
void ScrollTo(HWND window, ListBoxState& s, int top) {
  const int most = std::max(0, static_cast<int>(s.items.size()) - VisibleItems(window, s));
  top = std::clamp(top, 0, most);
  if (top == s.top) return;
  s.top = top;
  if (s.scroll) SetScrollPos(s.scroll, SB_CTL, top, TRUE);
  if (s.redraw) InvalidateRect(window, nullptr, FALSE);
}

void EnsureVisible(HWND window, ListBoxState& s, int index) {
  if (index < 0) return;
  const int visible = VisibleItems(window, s);
  // Scrolls as little as possible. Going down to item 10 with 6 rows visible gives top 10 - 6 + 1
  // = 5, so the item lands on the last row.
  if (index < s.top) ScrollTo(window, s, index);
  else if (index >= s.top + visible) ScrollTo(window, s, index - visible + 1);
}

// An index past the end selects the last item, which in an empty list is -1. Clearing the
// selection leaves the caret where it was. The notification comes last, so its handler sees the
// new state and may destroy the window.
void SelectItem(HWND window, ListBoxState& s, int index, bool notify) {
  if (index >= static_cast<int>(s.items.size())) index = static_cast<int>(s.items.size()) - 1;
  if (index < -1) index = -1;
  const bool changed = index != s.selected;
  s.selected = index;
  if (index >= 0) {
    s.caret = index;
    EnsureVisible(window, s, index);
  }
  if (changed && s.redraw) InvalidateRect(window, nullptr, FALSE);
  if (changed && notify) ListNotify(window, s, LBN_SELCHANGE);
}

int FindItem(const ListBoxState& s, int start, const char* text, bool exact) {
  const int n = static_cast<int>(s.items.size());
  if (n == 0 || !text) return LB_ERR;
  const std::string wanted = text;
  // The start item itself is tried last: with 5 items and start 3 the order is 4, 0, 1, 2, 3. This
  // is what makes a repeated letter step through its matches in ListChar.
  const int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const std::string& t = s.items[static_cast<size_t>(i)].text;
    if (exact ? lstrcmpi(t.c_str(), wanted.c_str()) == 0
              : (t.size() >= wanted.size() && lstrcmpi(t.substr(0, wanted.size()).c_str(), wanted.c_str()) == 0))
      return i;
  }
  return LB_ERR;
}

void PaintListBox(HWND window, HDC dc, const ListBoxState& s) {
  RECT client;
  GetClientRect(window, &client);
  // Must run before GetTextColor below, so that a text colour set in the DC along the way is used
  // for the items.
  const HBRUSH brush = ControlColors(window, dc, CTLCOLOR_LISTBOX, DrawTarget(window, s));
  if (Inset(window, s)) Edge(dc, client, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
  const RECT area = ItemArea(window, s);
  FillRect(dc, &area, brush);
  const DWORD style = ListStyle(window);
  const bool enabled = IsWindowEnabled(window) != 0;
  const bool focused = GetFocus() == window;
  const COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  const HGDIOBJ oldFont = SelectControlFont(dc, s.font);
  // The last row may fit only in part and is drawn anyway; the clip keeps it off the edge and the
  // scroll bar.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SetBkMode(dc, TRANSPARENT);
  const int count = static_cast<int>(s.items.size());
  for (int i = s.top; i < count; ++i) {
    const RECT item{area.left, area.top + (i - s.top) * s.itemHeight, area.right,
                    area.top + (i - s.top + 1) * s.itemHeight};
    if (item.top >= area.bottom) break;
    const bool selected = i == s.selected;
    const bool caret = focused && i == s.caret;
    // The owner gets the states and draws the highlight and focus itself; none of the drawing
    // below runs for its items. In a drop-down it sees the combo box's handle and ID, not the
    // list's.
    if (OwnerDrawn(style)) {
      DRAWITEMSTRUCT d{};
      d.CtlType = s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
      d.CtlID = static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : window));
      d.itemID = static_cast<UINT>(i);
      d.itemAction = ODA_DRAWENTIRE;
      d.itemState = (selected ? ODS_SELECTED : 0) | (caret ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      d.hwndItem = s.combo ? s.combo : window;
      d.hDC = dc;
      d.rcItem = item;
      d.itemData = s.items[static_cast<size_t>(i)].data;
      SendMessage(DrawTarget(window, s), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
      continue;
    }
    if (selected) FillSolid(dc, item, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    const std::string& t = s.items[static_cast<size_t>(i)].text;
    // Tab stops are measured from the start of the text, so columns line up whatever the item
    // area's left edge.
    if (style & LBS_USETABSTOPS)
      TabbedTextOut(dc, item.left + kTextMargin, item.top, t.data(), static_cast<int>(t.size()), 0, nullptr,
                    item.left + kTextMargin);
    else
      TextOut(dc, item.left + kTextMargin, item.top, t.data(), static_cast<int>(t.size()));
    if (caret) DrawFocusRect(dc, &item);
  }
  // An empty list with the focus still shows where the focus is.
  if (focused && count == 0 && !OwnerDrawn(style)) {
    const RECT first{area.left, area.top, area.right, area.top + s.itemHeight};
    DrawFocusRect(dc, &first);
  }
  SelectObject(dc, oldFont);
}

}  // namespace platform::user
