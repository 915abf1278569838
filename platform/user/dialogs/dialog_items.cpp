// Helpers on a dialog's controls by id: text, numbers, messages and the
// check state of buttons.
#include <cctype>
#include <cstdlib>
#include <string>

#include "dialogs/dialog_state.h"
#include "platform/kernel.h"

using namespace platform::user;

void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }

int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Terminated before the lookup, so a missing control leaves an empty string in the buffer.
  text[0] = 0;
  const HWND control = GetDlgItem(dialog, id);
  return control ? GetWindowText(control, text, size) : 0;
}

void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  // Only the low 16 bits count when signed: 65535 is shown as -1.
  if (isSigned) wsprintf(text, "%d", static_cast<int>(static_cast<int16_t>(value)));
  else wsprintf(text, "%u", static_cast<unsigned>(value));
  SetDlgItemText(dialog, id, text);
}

// A return of 0 can be a real number or a failure; translated tells them apart. Leading blanks are
// skipped and parsing stops at the first character that is no digit, so "12abc" gives 12.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[64];
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemText(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && *p == '-') {
    negative = true;
    ++p;
  }
  // Also refuses an empty text, a lone "-", and a minus sign when isSigned is FALSE.
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + (*p - '0');
    // Checked on each digit, so value stays below 655360 and a long row of digits cannot overflow
    // it.
    if (value > 65535) return 0;
  }
  if (negative) value = -value;
  // The number has to fit the 16 bits it is returned in.
  if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (translated) *translated = TRUE;
  // A negative number keeps its low 16 bits: -5 has the low word 65531.
  return static_cast<UINT>(value);
}

// A missing control answers 0, which IsDlgButtonChecked thus reports as unchecked.
LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void WINAPI CheckDlgButton(HWND dialog, int id, UINT check) { SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0); }

// Goes by id, not by position in the dialog. If check lies outside first to last, the whole range
// ends up unchecked.
void WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (HWND c : DialogItems(dialog)) {
    const int id = GetDlgCtrlID(c);
    if (id < first || id > last) continue;
    SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}
