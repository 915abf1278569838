// The "combobox" class: a drop-down list (CBS_DROPDOWNLIST) or an edit
// field with a list under it (CBS_DROPDOWN; CBS_SIMPLE behaves the same).
// The CB_* messages go to the list box that holds the items; the program
// hears CBN_SELCHANGE only when the selection changes, and CBN_EDITCHANGE
// when the user changes the edit's text.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "stdcontrols/combo_state.h"
#include "stdcontrols/listbox_state.h"

namespace platform::user {
namespace {

// Joins a field, an optional edit and a popup list box into one control. The list stores the
// items, and Handle translates most CB_* messages into their LB_* counterparts. ComboSelection
// reads the selection and ComboSelect changes it, bringing the edit's text along; while the list
// is down, openSelection stands for the selection. settingEdit is raised around text the control
// itself puts into the edit, so that EditNotified does not report it as typing. ComboBoxProc owns
// the state from WM_NCCREATE to WM_NCDESTROY and sends what it does not handle to Handle.
constexpr int kEditId = 1001;  // the edit field's id, as the original numbered it

WindowStates<ComboState>& States() {
  static WindowStates<ComboState> states("#combobox");
  return states;
}

// Measures in a memory DC, so no window is needed. A font 16 high gives a field of 22. The old
// font goes back before the DC is deleted, so the control's font is not left selected in it.
int FieldHeight(HFONT font) {
  const HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ old = SelectControlFont(dc, font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The text, two pixels of margin and the border above and below.
  return tm.tmHeight + 6;
}

void Create(HWND window, ComboState& s, const CREATESTRUCT& cs) {
  const DWORD style = static_cast<DWORD>(cs.style);
  // The list is a popup, so it can reach beyond the combo box, and it has no WS_VISIBLE, so it
  // stays hidden at first. The combo's own styles are then translated one by one.
  DWORD listStyle = WS_POPUP | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  if (style & CBS_SORT) listStyle |= LBS_SORT;
  if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
  const int field = FieldHeight(0);
  // The height given at creation covers the field and the open list together. It is kept here
  // because the window itself is cut down to the field further on.
  s.totalHeight = cs.cy;
  // The list gets what the field leaves: of 100 with a field of 22 that is 78. When the given
  // height is smaller than the field, the list still gets one field's height instead of a negative
  // one.
  s.list = CreateWindow(kComboListClass, "", listStyle, 0, 0, std::max(cs.cx, 1), std::max(field, cs.cy - field), window, 0,
                        cs.hInstance, reinterpret_cast<void*>(static_cast<uintptr_t>(window)));
  if (HasEdit(window)) {
    const DWORD editStyle = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    // A name of 0xFFFF or less is a resource number and not a pointer to text, so reading it as a
    // string would fault; the edit starts empty in that case.
    const char* text = cs.lpszName && reinterpret_cast<uintptr_t>(cs.lpszName) > 0xFFFF ? cs.lpszName : "";
    // Created without a size; PlaceEdit gives it its place once the field has its final height.
    s.edit = CreateWindow("edit", text, editStyle, 0, 0, 0, 0, window, static_cast<HMENU>(kEditId), cs.hInstance, nullptr);
  }
  SetWindowPos(window, 0, 0, 0, cs.cx, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceEdit(window, s);
}

void SetFont(HWND window, ComboState& s, HFONT font, bool redraw) {
  s.font = font;
  if (s.list) SendMessage(s.list, WM_SETFONT, font, FALSE);
  if (s.edit) SendMessage(s.edit, WM_SETFONT, font, redraw);
  RECT r;
  GetWindowRect(window, &r);
  SetWindowPos(window, 0, 0, 0, r.right - r.left, FieldHeight(font), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Called directly as well as from WM_SIZE, so the edit is placed even if the new font leaves the
  // height as it was.
  PlaceEdit(window, s);
  if (redraw) InvalidateRect(window, nullptr, TRUE);
}

// What the edit tells its combo box.
void EditNotified(HWND window, ComboState& s, WORD code) {
  switch (code) {
    case EN_CHANGE:
      // Text set by the control itself raises the same notification as typing, and the flag keeps
      // it from the parent.
      if (!s.settingEdit) NotifyParent(window, CBN_EDITCHANGE);
      break;
    case EN_UPDATE:
      if (!s.settingEdit) NotifyParent(window, CBN_EDITUPDATE);
      break;
    case EN_SETFOCUS:
      // Selects the whole text: start 0 and end 0xFFFF are packed into lParam.
      SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      NotifyParent(window, CBN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      // The list is closed without accepting before the parent hears of the lost focus. Closing
      // can run other code, hence the check that the window still exists.
      CloseUp(window, s, false);
      if (IsWindow(window)) NotifyParent(window, CBN_KILLFOCUS);
      break;
    default: break;
  }
}

// The list told us something (only the double click of a simple combo matters).
void ListNotified(HWND window, WORD code) {
  if (code == LBN_DBLCLK) NotifyParent(window, CBN_DBLCLK);
}

LRESULT Text(HWND window, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (s.edit) {
    if (message == WM_SETTEXT) {
      s.settingEdit = true;
      SendMessage(s.edit, WM_SETTEXT, 0, lParam);
      // The state is looked up again instead of using s, because the message may have run code
      // that destroyed the combo box. If it is gone there is no flag to clear.
      if (auto again = States().Get(window)) again->settingEdit = false;
      return TRUE;
    }
    return SendMessage(s.edit, message, wParam, lParam);
  }
  const int sel = ComboSelection(s);
  if (message == WM_SETTEXT) {
    // Without an edit, setting the text means selecting the item that matches it in full. The
    // start index of -1 searches from the top; with no match the selection stays and CB_ERR is
    // returned.
    const LRESULT found = SendMessage(s.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
    if (found < 0) return CB_ERR;
    ComboSelect(window, s, static_cast<int>(found), false);
    return TRUE;
  }
  // With nothing selected the text is empty: the length is 0, and a buffer with room gets just its
  // terminator.
  if (sel < 0) {
    if (message == WM_GETTEXT && wParam > 0 && lParam) reinterpret_cast<char*>(lParam)[0] = 0;
    return 0;
  }
  const LRESULT len = SendMessage(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
  if (message == WM_GETTEXTLENGTH) return std::max<LRESULT>(0, len);
  // LB_GETTEXT takes no buffer size, so the whole item is fetched into a string with room for the
  // terminator and only then cut to the caller's size. For "Apple" and a wParam of 4 the caller
  // gets "App" and a result of 3.
  std::string text(static_cast<size_t>(std::max<LRESULT>(0, len)) + 1, '\0');
  SendMessage(s.list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  char* out = reinterpret_cast<char*>(lParam);
  if (!out || wParam == 0) return 0;
  lstrcpyn(out, text.c_str(), wParam);
  return lstrlen(out);
}

LRESULT Handle(HWND window, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the low 16 bits count and they carry a sign, so both 0xFFFF and -1 come out as -1,
  // meaning no selection.
  const int index = static_cast<int16_t>(wParam);
  switch (message) {
    case CB_ADDSTRING: {
      const LRESULT r = SendMessage(s.list, LB_ADDSTRING, 0, lParam);
      // A sorted list may put the new item at or above the remembered one, which then moves down:
      // openSelection 3 and a new item at 1 make it 4. An openSelection of -1 is left alone, and
      // so is everything after a failed insertion.
      if (s.dropped && r >= 0 && r <= s.openSelection) ++s.openSelection;
      return r;
    }
    case CB_INSERTSTRING: return SendMessage(s.list, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      const LRESULT r = SendMessage(s.list, LB_DELETESTRING, wParam, lParam);
      // The deleted item may be the one shown in the field.
      InvalidateRect(window, nullptr, FALSE);
      return r;
    }
    case CB_RESETCONTENT:
      SendMessage(s.list, LB_RESETCONTENT, 0, 0);
      // No index is valid in an empty list, so the remembered one must go too. The edit is emptied
      // below for the same reason.
      s.openSelection = -1;
      if (s.edit) {
        s.settingEdit = true;
        SendMessage(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        if (auto again = States().Get(window)) again->settingEdit = false;
      }
      InvalidateRect(window, nullptr, FALSE);
      return CB_OKAY;
    case CB_SETCURSEL: {
      const int count = static_cast<int>(SendMessage(s.list, LB_GETCOUNT, 0, 0));
      // -1 is accepted and clears the selection. The result is then CB_ERR although nothing
      // failed, so callers cannot tell it from a bad index.
      if (index < -1 || index >= count) return CB_ERR;
      ComboSelect(window, s, index, false);
      return index < 0 ? CB_ERR : index;
    }
    case CB_GETCURSEL: return ComboSelection(s);
    case CB_GETLBTEXT: return SendMessage(s.list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return SendMessage(s.list, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETCOUNT: return SendMessage(s.list, LB_GETCOUNT, 0, 0);
    case CB_FINDSTRING: return SendMessage(s.list, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return SendMessage(s.list, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      const LRESULT found = SendMessage(s.list, LB_FINDSTRING, wParam, lParam);
      if (found < 0) return CB_ERR;
      // Goes through ComboSelect so that the edit and the field follow the list. The last argument
      // is false because a selection made by the program sends no CBN_SELCHANGE.
      ComboSelect(window, s, static_cast<int>(found), false);
      return found;
    }
    case CB_GETITEMDATA: return SendMessage(s.list, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return SendMessage(s.list, LB_SETITEMDATA, wParam, lParam);
    case CB_SETITEMHEIGHT: return SendMessage(s.list, LB_SETITEMHEIGHT, 0, lParam);
    case CB_GETITEMHEIGHT: return SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0);
    case CB_DIR: return AddDirectory(s.list, wParam, reinterpret_cast<const char*>(lParam), LB_ADDSTRING);
    case CB_SHOWDROPDOWN:
      if (wParam) DropDown(window, s);
      else CloseUp(window, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return CB_ERR;
      GetWindowRect(window, r);
      // Gives the height of the open control, at least twice the field: a total of 100 stays 100,
      // while a total of 22 with a field of 22 becomes 44.
      r->bottom = r->top + std::max(s.totalHeight, 2 * (r->bottom - r->top));
      return CB_OKAY;
    }
    // This and the two edit selection messages need an edit field; a plain drop-down list answers
    // CB_ERR.
    case CB_LIMITTEXT: return s.edit ? SendMessage(s.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return s.edit ? SendMessage(s.edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL: return s.edit ? SendMessage(s.edit, EM_SETSEL, 0, lParam) : CB_ERR;
    case CB_SETEXTENDEDUI: s.extendedUI = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return s.extendedUI;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

int ComboSelection(const ComboState& s) {
  // While the list is down, its own current item is not asked for; the answer is the remembered
  // index. With no list, as after WM_DESTROY, it is -1.
  if (s.dropped) return s.openSelection;
  return s.list ? static_cast<int>(SendMessage(s.list, LB_GETCURSEL, 0, 0)) : -1;
}

void ComboSelect(HWND window, ComboState& s, int index, bool notify) {
  // Taken before the list changes, since it is what decides at the end whether the parent is
  // notified.
  const int before = ComboSelection(s);
  SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Read back instead of trusting index, so the code below works with what the list really took,
  // -1 included.
  const int now = static_cast<int>(SendMessage(s.list, LB_GETCURSEL, 0, 0));
  if (s.dropped) s.openSelection = now;
  if (s.edit) {
    std::string text;
    // With no selection the text stays empty, and sending it clears the edit.
    if (now >= 0) {
      const LRESULT len = SendMessage(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(now), 0);
      text.assign(static_cast<size_t>(std::max<LRESULT>(0, len)) + 1, '\0');
      SendMessage(s.list, LB_GETTEXT, static_cast<WPARAM>(now), reinterpret_cast<LPARAM>(text.data()));
      // The string was made one longer for the terminator LB_GETTEXT writes; this cuts it back to
      // the real text.
      text.resize(std::strlen(text.c_str()));
    }
    s.settingEdit = true;
    SendMessage(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // An edit that has the focus gets its new text fully selected, so that typing replaces it.
    if (GetFocus() == s.edit) SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    s.settingEdit = false;
  }
  InvalidateRect(window, nullptr, FALSE);
  // Choosing the item that was already selected stays silent, even when the caller asked for a
  // notification.
  if (notify && now != before) NotifyParent(window, CBN_SELCHANGE);
}

LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) States().Create(window);
  auto s = States().Get(window);
  if (!s) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      Create(window, *s, *reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case WM_DESTROY:
      // The list is a popup and not a child, so it is destroyed here explicitly. Clearing the
      // handle makes ComboSelection answer -1 from now on.
      if (s->list && IsWindow(s->list)) DestroyWindow(s->list);
      s->list = 0;
      return 0;
    case WM_NCDESTROY:
      States().Destroy(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_SIZE: PlaceEdit(window, *s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      PlaceEdit(window, *s);
      return PaintControl(window, PaintCombo, *s);
    case WM_GETDLGCODE:
      // While the list is down, Return and Escape belong to it.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT: SetFont(window, *s, wParam, lParam != 0); return 0;
    case WM_GETFONT: return s->font;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return Text(window, *s, message, wParam, lParam);
    case WM_ENABLE:
      if (s->edit) EnableWindow(s->edit, wParam);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      // With an edit the focus is passed on, and the parent gets CBN_SETFOCUS from EditNotified
      // once the edit reports it. Sending it here too would announce it twice.
      if (s->edit) {
        SetFocus(s->edit);
      } else {
        InvalidateRect(window, nullptr, FALSE);
        NotifyParent(window, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      // With an edit the focus merely moves to the inner field, so closing and notifying wait for
      // EN_KILLFOCUS.
      if (!s->edit) {
        CloseUp(window, *s, false);
        InvalidateRect(window, nullptr, FALSE);
        if (IsWindow(window)) NotifyParent(window, CBN_KILLFOCUS);
      }
      return 0;
    case WM_CANCELMODE: CloseUp(window, *s, false); return 0;
    case WM_COMMAND: {
      // lParam holds the sender's handle in its low 16 bits and the notification code in the next
      // 16. The handle decides whether the edit or the list is speaking; a handle of 0 matches
      // neither.
      const HWND from = static_cast<HWND>(LOWORD(static_cast<uintptr_t>(lParam)));
      const WORD code = HIWORD(static_cast<uintptr_t>(lParam));
      if (from == s->edit && s->edit) EditNotified(window, *s, code);
      else if (from == s->list && s->list) ListNotified(window, code);
      return 0;
    }
    case WM_CTLCOLOR:
      // The edit and the list take the colours the dialog gives the combo box.
      return SendMessage(GetParent(window), WM_CTLCOLOR, wParam, lParam);
    case WM_KEYDOWN: return ComboKeyDown(window, *s, wParam, false);
    case WM_SYSKEYDOWN:
      // Only Alt+Down and Alt+Up are for the combo box; other Alt keys must reach DefWindowProc so
      // that menus keep working.
      if (wParam == VK_DOWN || wParam == VK_UP) return ComboKeyDown(window, *s, wParam, true);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_CHAR: return ComboChar(window, *s, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return ComboMouse(window, *s, message, MAKEPOINT(lParam));
    // The CB_* messages arrive here, and Handle passes on to DefWindowProc what it does not know.
    default: return Handle(window, *s, message, wParam, lParam);
  }
}

}  // namespace platform::user
