// The "listbox" class with single selection: strings (kept sorted with
// LBS_SORT) or owner-drawn items, the LB_* messages, LBN_SELCHANGE and
// LBN_DBLCLK for LBS_NOTIFY, a height of whole items, and a scroll bar
// when WS_VSCROLL asks for one and the items do not fit.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "stdcontrols/listbox_state.h"

namespace platform::user {
namespace {

// Keeps the items, selection, caret and scroll position of each list box window and answers its
// messages. ListBoxProc handles window, focus and input messages and hands the rest to Handle,
// which works the LB_* messages on the same ListBoxState. Code that alters the items or their
// height ends in Changed, which brings the top index back into range, lays out the scroll bar and
// repaints. A list with a combo handle set is a drop-down: it reports to that combo box and skips
// the height fitting and the 3D border.
WindowStates<ListBoxState>& States() {
  static WindowStates<ListBoxState> states("#listbox");
  return states;
}

// Call it after the item count, the item height or the window height changes. The last allowed top
// index leaves a full page showing: 20 items with 5 visible give 15, and a list that fits gives 0.
// With redraw off the layout is still kept current, but no repaint is asked for.
void Changed(HWND window, ListBoxState& s) {
  s.top = std::clamp(s.top, 0, std::max(0, static_cast<int>(s.items.size()) - VisibleItems(window, s)));
  LayoutScrollBar(window, s);
  if (s.redraw) InvalidateRect(window, nullptr, TRUE);
}

// Gives the font height, or for owner-drawn lists whatever height the parent answers. The result
// is at least 1 because FitIntegralHeight divides by it.
int MeasureHeight(HWND window, const ListBoxState& s) {
  const HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ old = SelectControlFont(dc, s.font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  int height = tm.tmHeight;
  if (OwnerDrawn(ListStyle(window))) {
    // The font height is filled in beforehand, so a parent that ignores WM_MEASUREITEM leaves a
    // usable value.
    MEASUREITEMSTRUCT m{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(window)), 0, 0, static_cast<UINT>(height), 0};
    // A drop-down asks the combo box's parent, since that is the window that draws the items.
    const HWND parent = s.combo ? GetParent(s.combo) : GetParent(window);
    if (s.combo) m.CtlType = ODT_COMBOBOX;
    if (parent) SendMessage(parent, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m));
    if (m.itemHeight > 0) height = static_cast<int>(m.itemHeight);
  }
  return std::max(1, height);
}

// Shrinks the box to a whole number of items, as the original did unless
// told not to. The height it was made with is the one fitted, so a new font
// (the dialog's, right after creation) fits it again from there.
void FitIntegralHeight(HWND window, ListBoxState& s) {
  if ((ListStyle(window) & LBS_NOINTEGRALHEIGHT) || s.combo) return;
  RECT w;
  GetWindowRect(window, &w);
  // Zero means not yet recorded, so this keeps the height from the first call and later fittings
  // do not shrink an already shrunken box.
  if (s.askedHeight == 0) s.askedHeight = w.bottom - w.top;
  const RECT area = ItemArea(window, s);
  // The item area as it would be at the asked height, whatever the height is now. Asked 100 with a
  // 96 pixel area and 13 pixel items leaves 5 over, so the window becomes 95. A later font with 16
  // pixel items computes 91 + 100 - 95 = 96 again, which divides evenly, and the window returns to
  // 100.
  const int areaHeight = area.bottom - area.top + s.askedHeight - (w.bottom - w.top);
  const int extra = areaHeight % s.itemHeight;
  // A box with room for no more than one item keeps its asked height, because taking off the
  // remainder could leave it no item area at all.
  const int height = areaHeight <= s.itemHeight ? s.askedHeight : s.askedHeight - extra;
  if (height == w.bottom - w.top) return;
  SetWindowPos(window, 0, 0, 0, w.right - w.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string ItemString(HWND window, LPARAM lParam) {
  if (HasStrings(ListStyle(window))) return lParam ? reinterpret_cast<const char*>(lParam) : "";
  return {};
}

// Returns the index the item landed at. Without strings, lParam itself is stored as the item's
// data and sorting is ignored.
LRESULT Insert(HWND window, ListBoxState& s, int index, LPARAM lParam, bool sorted) {
  ListItem item;
  const DWORD style = ListStyle(window);
  if (HasStrings(style)) item.text = ItemString(window, lParam);
  else item.data = static_cast<DWORD>(lParam);
  const int n = static_cast<int>(s.items.size());
  // Indexes arrive in messages as signed 16-bit numbers, so items beyond this count could not be
  // addressed.
  if (n >= 0x7FFF) return LB_ERRSPACE;
  if (sorted && HasStrings(style)) {
    index = n;
    for (int i = 0; i < n; ++i) {
      // Stops at the first item that is greater, ignoring case, so an equal string goes after
      // those already there. The scan relies on the list being in order: items placed by
      // LB_INSERTSTRING can upset that.
      if (lstrcmpi(item.text.c_str(), s.items[static_cast<size_t>(i)].text.c_str()) < 0) {
        index = i;
        break;
      }
    }
  }
  // Takes in the -1 that means append, and treats an index past the end the same way.
  if (index < 0 || index > n) index = n;
  s.items.insert(s.items.begin() + index, std::move(item));
  // Keeps the selection on the same item: with item 1 selected, inserting at 0 or 1 makes it 2. No
  // selection is -1 and stays so, as index is not negative here.
  if (s.selected >= index) ++s.selected;
  // In a list that was empty the caret stays at 0, on the new item.
  if (s.caret >= index && n > 0) ++s.caret;
  Changed(window, s);
  return index;
}

bool Valid(const ListBoxState& s, int index) { return index >= 0 && index < static_cast<int>(s.items.size()); }

LRESULT Handle(HWND window, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  // The 16-bit cast turns 0xFFFF into -1, which the cases below use for no item or for appending.
  const int index = static_cast<int16_t>(wParam);
  switch (message) {
    case LB_ADDSTRING: return Insert(window, s, -1, lParam, (ListStyle(window) & LBS_SORT) != 0);
    case LB_INSERTSTRING: return Insert(window, s, index, lParam, false);
    case LB_DELETESTRING:
      if (!Valid(s, index)) return LB_ERR;
      s.items.erase(s.items.begin() + index);
      if (s.selected == index) s.selected = -1;
      else if (s.selected > index) --s.selected;
      // Runs after the erase, so the size is already the new one. With 3 items and the caret on 2,
      // deleting item 2 moves the caret to 1; deleting the only item leaves it at 0.
      if (s.caret > index || s.caret >= static_cast<int>(s.items.size())) s.caret = std::max(0, s.caret - 1);
      Changed(window, s);
      return static_cast<LRESULT>(s.items.size());
    case LB_RESETCONTENT:
      s.items.clear();
      s.selected = -1;
      s.caret = 0;
      s.top = 0;
      Changed(window, s);
      return 0;
    case LB_SETCURSEL:
      if (index == -1) {
        SelectItem(window, s, -1, false);
        // Clearing the selection succeeds but still answers LB_ERR, as the message is defined.
        return LB_ERR;
      }
      if (!Valid(s, index)) return LB_ERR;
      SelectItem(window, s, index, false);
      return index;
    case LB_GETCURSEL: return s.selected;
    case LB_GETSEL: return Valid(s, index) ? (index == s.selected ? 1 : 0) : LB_ERR;
    case LB_SETSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS: return LB_ERR;  // single selection only
    case LB_GETTEXT: {
      if (!Valid(s, index)) return LB_ERR;
      const ListItem& item = s.items[static_cast<size_t>(index)];
      if (!lParam) return LB_ERR;
      if (!HasStrings(ListStyle(window))) {
        std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
        return sizeof item.data;
      }
      // The terminator is copied too, so the caller's buffer needs the length from LB_GETTEXTLEN
      // plus one byte.
      std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
      return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN:
      if (!Valid(s, index)) return LB_ERR;
      return HasStrings(ListStyle(window)) ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size())
                                           : static_cast<LRESULT>(sizeof(DWORD));
    case LB_GETCOUNT: return static_cast<LRESULT>(s.items.size());
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return FindItem(s, index, reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      const int found = FindItem(s, index, reinterpret_cast<const char*>(lParam), false);
      if (found == LB_ERR) return LB_ERR;
      SelectItem(window, s, found, false);
      return found;
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty list, so a program can reset the scroll position without
      // counting the items first.
      if (!Valid(s, index) && !(index == 0 && s.items.empty())) return LB_ERR;
      ScrollTo(window, s, index);
      return LB_OKAY;
    case LB_GETITEMDATA: return Valid(s, index) ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(s, index)) return LB_ERR;
      s.items[static_cast<size_t>(index)].data = static_cast<DWORD>(lParam);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || (!Valid(s, index) && index != 0)) return LB_ERR;
      const RECT area = ItemArea(window, s);
      // Items scrolled out of view get a rectangle outside the area: with top 3 and height 16,
      // item 5 starts 32 pixels down and item 2 starts 16 above.
      const int y = area.top + (index - s.top) * s.itemHeight;
      *r = RECT{area.left, y, area.right, y + s.itemHeight};
      return LB_OKAY;
    }
    case LB_SETITEMHEIGHT:
      // A height of zero would make FitIntegralHeight divide by zero.
      if (LOWORD(static_cast<uintptr_t>(lParam)) == 0) return LB_ERR;
      s.itemHeight = LOWORD(static_cast<uintptr_t>(lParam));
      Changed(window, s);
      return LB_OKAY;
    case LB_GETITEMHEIGHT: return s.itemHeight;
    case LB_SETCARETINDEX:
      if (!Valid(s, index)) return LB_ERR;
      s.caret = index;
      EnsureVisible(window, s, index);
      InvalidateRect(window, nullptr, FALSE);
      return LB_OKAY;
    case LB_GETCARETINDEX: return s.caret;
    case LB_DIR: return AddDirectory(window, wParam, reinterpret_cast<const char*>(lParam), LB_ADDSTRING);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

// Null when the window has no list box state. Hold the returned pointer while working, since a
// notification can destroy the window.
std::shared_ptr<ListBoxState> ListBoxStateOf(HWND window) { return States().Get(window); }

void ListNotify(HWND window, const ListBoxState& s, WORD code) {
  if (s.combo) {
    // The drop-down reports to its combo box, which decides what the
    // program hears.
    SendMessage(s.combo, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)), MAKELPARAM(window, code));
    return;
  }
  // Selection codes go out only with LBS_NOTIFY; the focus codes do not depend on it.
  const bool needsNotify = code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL;
  if (needsNotify && !(ListStyle(window) & LBS_NOTIFY)) return;
  NotifyParent(window, code);
}

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto s = States().Create(window);
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // A drop-down list is created with its combo box's handle as the creation parameter. It is
    // stored this early so that WM_CREATE already measures and lays out as a drop-down.
    if (IsClass(window, kComboListClass) && cs) s->combo = static_cast<HWND>(reinterpret_cast<uintptr_t>(cs->lpCreateParams));
    return DefWindowProc(window, message, wParam, lParam);
  }
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get the default
  // handling.
  auto s = States().Get(window);
  if (!s) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      // The item height comes first, because the fitting and the scroll bar layout below depend on
      // it.
      s->itemHeight = MeasureHeight(window, *s);
      if (ListStyle(window) & WS_VSCROLL)
        s->scroll = CreateWindow("scrollbar", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, window, 0,
                                 GetWindowInstance(window), nullptr);
      FitIntegralHeight(window, *s);
      LayoutScrollBar(window, *s);
      return 0;
    case WM_NCDESTROY:
      States().Destroy(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_SIZE: LayoutScrollBar(window, *s); return 0;
    case WM_MOUSEACTIVATE:
      // A drop-down list never takes the activation from the dialog.
      if (s->combo) return MA_NOACTIVATE;
      return DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCPAINT:
      if ((ListStyle(window) & WS_BORDER) && !s->combo && HasThreeDLook(window)) {
        PaintThreeDBorder(window);
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(window, PaintListBox, *s);
    case WM_SETFONT:
      s->font = wParam;
      // Owner-drawn items keep the height the parent gave, as a new font does not change it.
      if (!OwnerDrawn(ListStyle(window))) s->itemHeight = MeasureHeight(window, *s);
      FitIntegralHeight(window, *s);
      Changed(window, *s);
      // Changed has invalidated the window; a caller that asked for no repaint gets that taken
      // back.
      if (!lParam) ValidateRect(window, nullptr);
      return 0;
    case WM_GETFONT: return s->font;
    case WM_SETREDRAW:
      s->redraw = wParam != 0;
      // Changes made while redraw was off asked for no repaint, so the whole list is repainted
      // now.
      if (s->redraw) Changed(window, *s);
      return 0;
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_SETFOCUS:
      InvalidateRect(window, nullptr, FALSE);
      ListNotify(window, *s, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->tracking) {
        // Losing the focus ends a mouse selection. The capture is released only if this window
        // still holds it, so another window's capture is left alone.
        s->tracking = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      InvalidateRect(window, nullptr, FALSE);
      ListNotify(window, *s, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: return ListKeyDown(window, *s, wParam);
    case WM_CHAR: return ListChar(window, *s, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return ListMouse(window, *s, message, MAKEPOINT(lParam));
    case WM_CANCELMODE:
      if (s->tracking) {
        s->tracking = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      return 0;
    case WM_CTLCOLOR:
      // The list's own scroll bar has the scroll bar colour, whatever the
      // list's parent gives its list.
      if (HIWORD(static_cast<uintptr_t>(lParam)) == CTLCOLOR_SCROLLBAR) return GetSysColorBrush(COLOR_SCROLLBAR);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_VSCROLL: ListScroll(window, *s, wParam, static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)))); return 0;
    default: return Handle(window, *s, message, wParam, lParam);
  }
}

}  // namespace platform::user
