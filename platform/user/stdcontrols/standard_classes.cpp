// The standard window classes (buttons, edits, statics, list and combo
// boxes, scroll bars, the dialog class and the combo box's drop-down list):
// global classes, registered together the first time any of them is
// looked up, so a fresh window manager has them without being told; and
// what every control asks of its class and its parent.
#include "core/wm.h"
#include "dialogs/dialogs.h"
#include "platform/kernel.h"
#include "stdcontrols/controls.h"

namespace platform::user {
namespace {

struct Standard {
  const char* name;
  WNDPROC proc;
  UINT style;
  int extra;
  LPCSTR cursor;
};

const Standard kStandard[] = {
    {"button", ButtonProc, CS_DBLCLKS, 0, IDC_ARROW},
    {"edit", EditProc, CS_DBLCLKS, 0, IDC_IBEAM},
    {"static", StaticProc, 0, 0, IDC_ARROW},
    {"listbox", ListBoxProc, CS_DBLCLKS, 0, IDC_ARROW},
    {"combobox", ComboBoxProc, CS_DBLCLKS, 0, IDC_ARROW},
    {"scrollbar", ScrollBarProc, CS_DBLCLKS, 0, IDC_ARROW},
    {kComboListClass, ListBoxProc, CS_DBLCLKS | CS_SAVEBITS, 0, IDC_ARROW},
    {kDialogClass, DialogClassProc, 0, DLGWINDOWEXTRA, IDC_ARROW},
};

bool registering = false;

}  // namespace

bool RegisterStandardClass(LPCSTR name) {
  if (registering || !name || reinterpret_cast<uintptr_t>(name) <= 0xFFFF) return false;
  const Standard* wanted = nullptr;
  for (const Standard& s : kStandard)
    if (lstrcmpi(s.name, name) == 0) wanted = &s;
  if (!wanted) return false;
  registering = true;
  bool made = false;
  for (const Standard& s : kStandard) {
    WNDCLASS wc{};
    wc.style = s.style | CS_GLOBALCLASS;
    wc.lpfnWndProc = s.proc;
    wc.cbWndExtra = s.extra;
    wc.hCursor = LoadCursor(0, s.cursor);
    wc.lpszClassName = s.name;
    if (RegisterClass(&wc) && &s == wanted) made = true;
  }
  registering = false;
  return made;
}

bool IsClass(HWND window, const char* name) {
  char cls[32];
  return GetClassName(window, cls, sizeof cls) > 0 && lstrcmpi(cls, name) == 0;
}

void NotifyParent(HWND control, WORD code, HWND target) {
  const HWND parent = target ? target : GetParent(control);
  if (parent) SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), MAKELPARAM(control, code));
}

}  // namespace platform::user
