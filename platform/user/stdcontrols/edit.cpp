// The "edit" class, single line: its text and selection, the EM_*
// messages, and EN_CHANGE after every change of the text, also when the
// program sets it (SetWindowText, EM_REPLACESEL). Multi-line editing is
// not offered; ES_MULTILINE edits behave as single-line ones.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "stdcontrols/edit_state.h"

namespace platform::user {
namespace {

// Answers the messages sent to an edit window and keeps one EditState per window, created at
// WM_NCCREATE and dropped at WM_NCDESTROY. EditProc holds the state while it handles a message and
// passes keys, characters, mouse and painting to helpers that work on that same state. Text set by
// message goes through SetText or ReplaceSelection, and changes end in EditChanged, which notifies
// the parent. A notification handler may destroy the window, so code that runs afterwards cannot
// assume it still exists.
WindowStates<EditState>& States() {
  static WindowStates<EditState> states("#edit");
  return states;
}

// Null counts as empty text. Caret, anchor and offset go back to zero before EditChanged measures
// and reports the new text. Neither the length limit nor the case styles apply here.
void SetText(HWND window, EditState& s, const char* text) {
  s.text = text ? text : "";
  s.anchor = s.caret = 0;
  s.offset = 0;
  EditChanged(window, s);
  // EditChanged has just set the flag, so it is cleared afterwards: text set this way does not
  // count as modified. The lookup gives null if a notification handler destroyed the window.
  if (auto again = States().Get(window)) again->modified = false;
}

// The low word is the start and the high word the end, both cut to the text length. With "hello",
// (1, 3) selects "el", (2, 99) selects "llo", and an end of 0xFFFF means the end of the text.
LRESULT SetSelection(HWND window, EditState& s, LPARAM range) {
  const int n = static_cast<int>(s.text.size());
  const WORD start = LOWORD(static_cast<uintptr_t>(range));
  const WORD end = HIWORD(static_cast<uintptr_t>(range));
  if (start == 0xFFFF) {
    s.anchor = s.caret;  // no selection, the caret stays
  } else {
    s.anchor = std::min<int>(start, n);
    s.caret = end == 0xFFFF ? n : std::min<int>(end, n);
  }
  ScrollCaretIntoView(window, s);
  InvalidateRect(window, nullptr, FALSE);
  return TRUE;
}

// Copies at most size - 1 characters plus the terminator and returns the count without it: "hello"
// into 4 bytes gives "hel" and 3.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  lstrcpyn(out, text.c_str(), size);
  return lstrlen(out);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto s = States().Create(window);
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // A name of 0xFFFF or less is a number, not a pointer, and must not be read as a string. The
    // first text is stored directly, so it sends no EN_CHANGE.
    if (cs && cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) > 0xFFFF) s->text = cs->lpszName;
    if (cs && (cs->style & ES_PASSWORD)) s->password = '*';
    return DefWindowProc(window, message, wParam, lParam);
  }
  auto s = States().Get(window);
  if (!s) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      States().Destroy(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // The combo box decides for its edit (Return and Escape while its list is down).
      if (IsComboEdit(window)) code |= SendMessage(GetParent(window), WM_GETDLGCODE, wParam, lParam);
      return code;
    }
    case WM_NCPAINT:
      if ((EditStyle(window) & WS_BORDER) && HasThreeDLook(window)) {
        PaintThreeDBorder(window);
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(window, PaintEdit, *s);
    case WM_SETTEXT: SetText(window, *s, reinterpret_cast<const char*>(lParam)); return TRUE;
    case WM_GETTEXT: return CopyOut(s->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case WM_SETFONT:
      s->font = wParam;
      // The offset is in pixels measured with the old font, so it is worked out again for the new
      // one.
      ScrollCaretIntoView(window, *s);
      if (lParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return s->font;
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_SETFOCUS:
      InvalidateRect(window, nullptr, FALSE);
      NotifyParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->tracking) {
        s->tracking = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      InvalidateRect(window, nullptr, FALSE);
      NotifyParent(window, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: return EditKeyDown(window, *s, wParam);
    case WM_SYSKEYDOWN:
      if (IsComboEdit(window) && (wParam == VK_DOWN || wParam == VK_UP))
        return SendMessage(GetParent(window), message, wParam, lParam);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_CHAR: return EditChar(window, *s, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return EditMouse(window, *s, message, wParam, MAKEPOINT(lParam));
    case WM_CANCELMODE:
      if (s->tracking) {
        s->tracking = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      return 0;
    case EM_GETSEL: return MAKELONG(s->SelStart(), s->SelEnd());
    case EM_SETSEL: return SetSelection(window, *s, lParam);
    case EM_REPLACESEL:
      // Passed as not typed, so the length limit and case styles apply but the width check does
      // not.
      ReplaceSelection(window, *s, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for 32766. Text that is already longer stays; ReplaceSelection applies the limit
      // to later insertions.
      s->limit = wParam == 0 ? 0x7FFE : static_cast<int>(wParam);
      return 0;
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return 1;
    case EM_LINEINDEX: return wParam == 0 || wParam == 0xFFFF ? 0 : -1;
    case EM_LINELENGTH: return static_cast<LRESULT>(s->text.size());
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE: return 0;
    case EM_GETLINE: {
      // The buffer's first word holds its size, as the original expected.
      char* out = reinterpret_cast<char*>(lParam);
      if (!out) return 0;
      WORD size;
      // The size has to be read before the copy overwrites it. No terminator is added, so the
      // caller relies on the returned count: a size of 3 with "hello" gives "hel" and 3.
      std::memcpy(&size, out, sizeof size);
      const size_t n = std::min<size_t>(size, s->text.size());
      std::memcpy(out, s->text.data(), n);
      return static_cast<LRESULT>(n);
    }
    case EM_GETRECT: {
      if (auto* r = reinterpret_cast<RECT*>(lParam)) GetClientRect(window, r);
      return 0;
    }
    case EM_SETREADONLY: {
      const LONG_PTR style = GetWindowLong(window, GWL_STYLE);
      SetWindowLong(window, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY)));
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s->password = static_cast<char>(wParam);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(s->password);
    case EM_CANUNDO:
    case EM_UNDO: return FALSE;
    case EM_EMPTYUNDOBUFFER: return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::user
