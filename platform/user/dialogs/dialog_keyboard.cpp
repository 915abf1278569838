// IsDialogMessage: the dialog keyboard, for a dialog or any window with
// controls. Tab and Shift-Tab go round the tab stops, arrows within a
// group (checking automatic radio buttons on the way), Return presses the
// focused push button or else the default one, Escape is IDCANCEL, and a
// mnemonic ('&D' in "&Do it") typed with Alt, or alone where the focus
// takes no characters, acts on its control. A control that asks for a key
// (WM_GETDLGCODE) gets it instead.
#include <cctype>

#include "core/wm.h"
#include "dialogs/dialog_state.h"

namespace platform::user {
namespace {

// The key and the message go along with the query, so a control can answer differently for
// different keys.
LRESULT CodeOf(HWND window, MSG* msg) {
  return window ? SendMessage(window, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

// An id without a control is still sent, with 0 as the button, so Escape works in a dialog that
// has no Cancel button. A disabled button beeps instead and blocks the command.
void Command(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(button, BN_CLICKED));
}

void PressReturn(HWND dialog, HWND focus, LRESULT focusCode) {
  if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsChild(dialog, focus)) {
    Command(dialog, GetDlgCtrlID(focus));
    return;
  }
  const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  // The high word of the answer says whether there is a default id and the low word holds it.
  // Without one, Return means IDOK.
  Command(dialog, HIWORD(static_cast<uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<uintptr_t>(def)) : IDOK);
}

// True means the key is used up. False sends it back to IsDialogMessage, which dispatches it to
// the control like an ordinary message.
bool HandleKey(HWND dialog, MSG* msg) {
  const LRESULT code = CodeOf(msg->hwnd, msg);
  if (code & DLGC_WANTALLKEYS) return false;
  const HWND focus = GetFocus();
  // Becomes 0 when the focus lies outside this dialog, so that navigation does not start from a
  // foreign window.
  const HWND inside = focus && (focus == dialog || IsChild(dialog, focus)) ? focus : 0;
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      // The dialog is not among its own controls, so focus on it counts as no starting point: the
      // search begins at the first control, or at the last with Shift. A negative key state means
      // the key is down.
      const HWND next = GetNextDlgTabItem(dialog, inside == dialog ? 0 : inside, GetKeyState(VK_SHIFT) < 0);
      if (next) DialogSetFocus(dialog, next);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      if (!inside || inside == dialog) return true;
      const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      const HWND next = GetNextDlgGroupItem(dialog, inside, back);
      if (!next || next == inside) return true;
      const LRESULT nextCode = SendMessage(next, WM_GETDLGCODE, 0, 0);
      DialogSetFocus(dialog, next);
      // An automatic radio button is chosen by going to it.
      if ((nextCode & DLGC_RADIOBUTTON) && IsClass(next, "button") &&
          (GetWindowLong(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        ClickButton(next);
      return true;
    }
    case VK_RETURN:
    case VK_EXECUTE: PressReturn(dialog, inside, code); return true;
    case VK_ESCAPE: Command(dialog, IDCANCEL); return true;
    default: return false;
  }
}

// Limits the search to controls whose text is a label. The text of an edit control is content, and
// an ampersand in it is no mnemonic.
bool TakesMnemonics(LRESULT code) {
  return code & (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON);
}

// Searches in a circle from the control after from, which itself comes last: with 4 controls and
// from at index 2 the order is 3, 0, 1, 2. Controls sharing a letter thus take turns when it is
// typed again. Without from, at stays -1 and the search starts at index 0.
HWND FindMnemonic(HWND dialog, HWND from, char wanted) {
  const std::vector<HWND> items = DialogItems(dialog);
  const int n = static_cast<int>(items.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (from && (items[static_cast<size_t>(i)] == from || IsChild(items[static_cast<size_t>(i)], from))) at = i;
  for (int k = 1; k <= n; ++k) {
    const HWND c = items[static_cast<size_t>(((at + k) % n + n) % n)];
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
    const LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (!TakesMnemonics(code)) continue;
    // With SS_NOPREFIX the label shows '&' as a plain character, so it marks no mnemonic.
    if ((code & DLGC_STATIC) && IsClass(c, "static") && (GetWindowLong(c, GWL_STYLE) & SS_NOPREFIX)) continue;
    char text[256];
    GetWindowText(c, text, sizeof text);
    if (MnemonicOf(text) == wanted) return c;
  }
  return 0;
}

void ActOnMnemonic(HWND dialog, HWND control) {
  const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_STATIC) {
    // A label hands the focus to the control after it.
    const std::vector<HWND> items = DialogItems(dialog);
    bool past = false;
    for (HWND c : items) {
      if (c == control) {
        past = true;
        continue;
      }
      if (!past || !IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
      // Several labels in a row are passed over. The search does not wrap, so a label with no
      // usable control after it does nothing, yet the key still counts as handled.
      if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) continue;
      DialogSetFocus(dialog, c);
      return;
    }
    return;
  }
  DialogSetFocus(dialog, control);
  // Moving the focus sends messages to the program, which may destroy the control.
  if (!IsWindow(control)) return;
  if (IsClass(control, "button")) ClickButton(control);
  else Command(dialog, GetDlgCtrlID(control));
}

bool HandleChar(HWND dialog, MSG* msg, bool alt) {
  const LRESULT code = CodeOf(msg->hwnd, msg);
  // Alt skips this test, which is why Alt with a letter works while an edit control has the focus.
  if (!alt && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return false;
  const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(msg->wParam)));
  // Keeps out space and control characters such as Tab (9), Return (13) and Escape (27). The
  // unsigned comparison lets letters above 127 through.
  if (static_cast<unsigned char>(wanted) <= ' ') return false;
  const HWND focus = GetFocus();
  const HWND control = FindMnemonic(dialog, focus && IsChild(dialog, focus) ? focus : 0, wanted);
  if (!control) return false;
  ActOnMnemonic(dialog, control);
  return true;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

// TRUE means the message is finished, including the case where it was dispatched here, so the
// caller must not dispatch it again. FALSE leaves it untouched, as for a window outside the
// dialog.
BOOL WINAPI IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
      if (HandleKey(dialog, msg)) return TRUE;
      break;
    case WM_CHAR:
      if (HandleChar(dialog, msg, false)) return TRUE;
      break;
    case WM_SYSCHAR:
      if (HandleChar(dialog, msg, true)) return TRUE;
      break;
    default: break;
  }
  // Translating an unhandled key press is what produces the WM_CHAR or WM_SYSCHAR that HandleChar
  // gets on a later call.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
