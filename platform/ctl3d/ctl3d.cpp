// The 3D control library's bookkeeping: which programs registered, which
// of them asked for the look in every dialog, and single dialogs. A
// program registered twice needs two unregistrations.
#include <map>

#include "platform/ctl3d.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace {

// An entry lives from a program's first registration to its last unregistration, so the automatic
// flag is lost with the entry.
struct Program {
  int registrations = 0;
  bool automatic = false;
};

std::map<HINSTANCE, Program>& Programs() {
  static std::map<HINSTANCE, Program> programs;
  return programs;
}

// Returning TRUE keeps the enumeration going to the next window; FALSE would stop it.
BOOL CALLBACK RedrawFrame(HWND window, LPARAM) {
  RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_FRAME);
  return TRUE;
}

// Everything, the controls' borders (their frames) included.
BOOL CALLBACK RedrawTop(HWND window, LPARAM) {
  RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  EnumChildWindows(window, RedrawFrame, 0);
  return TRUE;
}

void RedrawAll() { EnumWindows(RedrawTop, 0); }

}  // namespace

BOOL WINAPI Ctl3dRegister(HINSTANCE instance) {
  if (!instance) return FALSE;
  ++Programs()[instance].registrations;
  return TRUE;
}

BOOL WINAPI Ctl3dUnregister(HINSTANCE instance) {
  auto it = Programs().find(instance);
  if (it == Programs().end()) return FALSE;
  // After two registrations the first call lowers the count from 2 to 1 and stops here, keeping
  // the look. The second reaches 0 and goes on to remove the entry.
  if (--it->second.registrations > 0) return TRUE;
  // Read before the erase, which invalidates the iterator.
  const bool hadLook = it->second.automatic;
  Programs().erase(it);
  if (hadLook) {
    platform::SetThreeDLook(instance, false);
    RedrawAll();
  }
  return TRUE;
}

// Works only for a registered program. The flag makes a repeated call succeed without setting the
// look or redrawing again.
BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE instance) {
  auto it = Programs().find(instance);
  if (it == Programs().end()) return FALSE;
  if (!it->second.automatic) {
    it->second.automatic = true;
    platform::SetThreeDLook(instance, true);
    RedrawAll();
  }
  return TRUE;
}

BOOL WINAPI Ctl3dSubclassDlg(HWND dialog, WORD controls) { return Ctl3dSubclassDlgEx(dialog, controls); }

BOOL WINAPI Ctl3dSubclassDlgEx(HWND dialog, DWORD controls) {
  if (!IsWindow(dialog) || !controls) return FALSE;
  platform::SetThreeDDialog(dialog, true);
  // The result is the look the dialog has after the request, not merely that the request was made.
  return platform::HasThreeDLook(dialog);
}

BOOL WINAPI Ctl3dSubclassCtl(HWND control) {
  if (!IsWindow(control)) return FALSE;
  const HWND parent = GetParent(control);
  // Asking for one control marks its whole parent dialog; a control without a parent gives FALSE.
  return parent && Ctl3dSubclassDlg(parent, CTL3D_ALL);
}

BOOL WINAPI Ctl3dEnabled() { return TRUE; }

WORD WINAPI Ctl3dGetVer() { return 0x0200; }

BOOL WINAPI Ctl3dColorChange() {
  RedrawAll();
  return TRUE;
}

HBRUSH WINAPI Ctl3dCtlColorEx(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CTLCOLOR) return 0;
  const WORD type = HIWORD(static_cast<uintptr_t>(lParam));
  // Edit fields and list boxes leave before the device context in wParam is touched, so their
  // colours stay as they were.
  if (type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX) return 0;
  if (type == CTLCOLOR_SCROLLBAR) return GetSysColorBrush(COLOR_SCROLLBAR);
  SetBkColor(wParam, GetSysColor(COLOR_BTNFACE));
  SetTextColor(wParam, GetSysColor(COLOR_BTNTEXT));
  return GetSysColorBrush(COLOR_BTNFACE);
}
