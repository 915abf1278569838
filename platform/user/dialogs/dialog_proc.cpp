// The dialog window: DefDlgProc calls the dialog procedure first; what it
// handles (TRUE) is done, with DWL_MSGRESULT as the answer except for the
// messages whose answer is the procedure's own result. Everything else
// gets the default processing: the background from WM_CTLCOLOR, WM_CLOSE
// as IDCANCEL, the default button (DM_GETDEFID, DM_SETDEFID), the focus
// kept across deactivation, WM_NEXTDLGCTL.
#include "dialogs/dialog_state.h"

namespace platform::user {

// Holds a value just while CreateDialogFromTemplate is inside CreateWindowEx, up to the moment
// DefDlgProc takes it.
extern DialogCreation* pendingDialog;

namespace {

WindowStates<DialogState>& States() {
  static WindowStates<DialogState> states("#dialog");
  return states;
}

// For these messages the procedure's return value is itself the answer, such as a brush or an item
// index. A 0 still counts as not handled and leads to the default processing.
bool ProcResultIsAnswer(UINT message) {
  switch (message) {
    case WM_CTLCOLOR:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
  }
}

bool Focusable(HWND dialog, HWND control) {
  return control && IsWindow(control) && IsChild(dialog, control) && IsWindowVisible(control) &&
         IsWindowEnabled(control);
}

// The saved control may have been destroyed, hidden or disabled meanwhile. It gets the focus by
// plain SetFocus and so keeps its selection, while the fallback goes through DialogSetFocus, which
// selects the text.
void RestoreFocus(HWND dialog, DialogState& s) {
  if (Focusable(dialog, s.savedFocus)) {
    SetFocus(s.savedFocus);
    return;
  }
  const HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
  if (first && first != dialog) DialogSetFocus(dialog, first);
}

// 0 means no opinion on this type of control, and the caller goes on to DefWindowProc.
LRESULT ThreeDColors(HDC dc, WORD type) {
  if (type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX || type == CTLCOLOR_SCROLLBAR) return 0;
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  return GetSysColorBrush(COLOR_BTNFACE);
}

// The id is in the low word and DC_HASDEFID in the high word; a plain 0 tells callers there is no
// default. Without a stored id, the first control that reports itself as default push button
// counts.
LRESULT DefaultId(HWND dialog, const DialogState& s) {
  if (s.hasDefId) return MAKELONG(s.defId, DC_HASDEFID);
  for (HWND c : DialogItems(dialog))
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
  return 0;
}

LRESULT DefaultProcessing(HWND dialog, DialogState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      const HDC dc = wParam;
      // Sent as a message instead of a direct call, so that the dialog procedure can choose the
      // brush first.
      const HBRUSH brush = static_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLOR, dc, MAKELPARAM(dialog, CTLCOLOR_DLG)));
      if (!brush) return 0;
      RECT r;
      GetClientRect(dialog, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_CTLCOLOR:
      if (HIWORD(static_cast<uintptr_t>(lParam)) == CTLCOLOR_SCROLLBAR) return GetSysColorBrush(COLOR_SCROLLBAR);
      if (HasThreeDLook(dialog)) {
        if (const LRESULT brush = ThreeDColors(wParam, HIWORD(static_cast<uintptr_t>(lParam)))) return brush;
      }
      return DefWindowProc(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
      // Losing the activation stores the focused control, and gaining it brings that control back.
      // Focus outside the dialog does not overwrite the stored one.
      if (wParam != WA_INACTIVE) {
        RestoreFocus(dialog, s);
      } else {
        const HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) s.savedFocus = focus;
      }
      return 0;
    case WM_SETFOCUS:
      // The dialog itself never keeps the focus while a control can take it.
      RestoreFocus(dialog, s);
      return 0;
    case WM_CLOSE: {
      const HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      // Posted, so the command runs after WM_CLOSE has returned. If there is no Cancel control the
      // command still goes out, with 0 as its handle.
      PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return 0;
    }
    case DM_GETDEFID: return DefaultId(dialog, s);
    case DM_SETDEFID: {
      const HWND old = s.hasDefId ? GetDlgItem(dialog, s.defId) : 0;
      s.defId = wParam;
      s.hasDefId = true;
      const HWND focus = GetFocus();
      const bool focusIsPush = focus && IsChild(dialog, focus) &&
                               (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
      // The thick border moves at once unless a focused push button holds it.
      if (!focusIsPush) CheckDefPushButton(dialog, old, 0);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      // lParam decides what wParam means: a window handle when its low word is nonzero, otherwise
      // the direction, nonzero for backwards.
      if (LOWORD(static_cast<uintptr_t>(lParam))) target = wParam;
      else target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target) DialogSetFocus(dialog, target);
      return 0;
    }
    case WM_GETFONT: return s.font;
    case WM_SETFONT: s.font = wParam; return 0;
    default: return DefWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

// Callers share ownership, so a modal loop can still read ended and result after the window and
// its table entry are gone.
std::shared_ptr<DialogState> DialogStateOf(HWND dialog) { return States().Get(dialog); }

bool IsDialog(HWND window) { return window && States().Get(window) != nullptr; }

// Finds the nearest dialog, starting with window itself. It stops at a window that is no child, so
// the owner of a popup is not taken for its dialog.
HWND DialogOf(HWND window) {
  for (HWND w = window; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : 0)
    if (IsDialog(w)) return w;
  return 0;
}

LRESULT CALLBACK DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(window, message, wParam, lParam);
}

}  // namespace platform::user

using namespace platform::user;

LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The second test keeps an existing state if WM_NCCREATE is passed on more than once.
  if (message == WM_NCCREATE && !States().Get(dialog)) {
    auto s = States().Create(dialog);
    if (pendingDialog) {
      s->proc = pendingDialog->proc;
      s->font = pendingDialog->font;
      s->ownFont = pendingDialog->ownFont;
      s->baseX = pendingDialog->baseX;
      s->baseY = pendingDialog->baseY;
      s->modal = pendingDialog->modal;
      // Tells CreateDialogFromTemplate that the font has changed hands, and keeps a dialog window
      // created later from taking the same data.
      pendingDialog = nullptr;
    } else {
      // A dialog window made without a template, by a plain CreateWindow, has no procedure or font
      // and measures its units with font 0.
      const SIZE base = FontBaseUnits(0);
      s->baseX = base.cx;
      s->baseY = base.cy;
    }
  }
  auto s = States().Get(dialog);
  if (!s) return DefWindowProc(dialog, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The result is ignored because the clean-up has to run in any case. The font is deleted after
    // this call, so the procedure can still use it.
    if (s->proc) s->proc(dialog, message, wParam, lParam);
    if (s->ownFont && s->font) DeleteObject(s->font);
    States().Destroy(dialog);
    return DefWindowProc(dialog, message, wParam, lParam);
  }
  if (s->proc) {
    const BOOL handled = s->proc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the window, and then there is no DWL_MSGRESULT left to
    // read.
    if (!IsWindow(dialog)) return handled;
    if (handled) return ProcResultIsAnswer(message) ? handled : GetWindowLong(dialog, DWL_MSGRESULT);
  }
  return DefaultProcessing(dialog, *s, message, wParam, lParam);
}
