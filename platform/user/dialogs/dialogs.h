// What the dialog manager offers the rest of w16user: the dialog class,
// which dialog a window belongs to, the dialog order of controls and their
// groups, and focus and the default button as the dialog keyboard moves
// them. The standard buttons and the message box use it.
#pragma once

#include <vector>

#include "platform/user.h"

namespace platform::user {

constexpr char kDialogClass[] = "#32770";
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);

// The dialog a window belongs to: itself when it is a dialog, else the
// nearest dialog among its parents; 0 when there is none.
HWND DialogOf(HWND window);
bool IsDialog(HWND window);
// The focus moved to `control` inside `dialog`: the push button that
// takes Return gets the thick border.
void CheckDefPushButton(HWND dialog, HWND oldFocus, HWND newFocus);
// Focus as the dialog keyboard gives it: an edit gets its whole text
// selected, and the default button follows.
void DialogSetFocus(HWND dialog, HWND control);

// The controls of a dialog (or plain window) in dialog order: the order
// of its template, then any controls made later.
std::vector<HWND> DialogItems(HWND parent);
// Every control of the group `control` belongs to, in dialog order.
std::vector<HWND> GroupOf(HWND parent, HWND control);

}  // namespace platform::user
