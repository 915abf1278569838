// The 3D control library: a program registers with it and asks for its
// dialogs (all of them, or single ones) to get the three-dimensional look
// of their standard controls. The window layer does the drawing; this is
// the library's interface and bookkeeping.
#pragma once

#include "platform/windef.h"

#pragma GCC visibility push(default)

// Ctl3dSubclassDlg: which controls take the look. The window layer gives
// a dialog the look as a whole, so any nonzero set means all of them.
constexpr WORD CTL3D_BUTTONS = 0x0001;
constexpr WORD CTL3D_LISTBOXES = 0x0002;
constexpr WORD CTL3D_EDITS = 0x0004;
constexpr WORD CTL3D_COMBOS = 0x0008;
constexpr WORD CTL3D_STATICTEXTS = 0x0010;
constexpr WORD CTL3D_STATICFRAMES = 0x0020;
constexpr WORD CTL3D_ALL = 0xFFFF;

// TRUE: the program may ask for the look (a screen of more than 16
// colours, which every screen of the layer is).
BOOL WINAPI Ctl3dRegister(HINSTANCE instance);
// Forgets the program: its dialogs are drawn in the classic look again.
BOOL WINAPI Ctl3dUnregister(HINSTANCE instance);
// Every dialog of a registered program gets the look; FALSE when the
// program did not register.
BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE instance);
BOOL WINAPI Ctl3dSubclassDlg(HWND dialog, WORD controls);
BOOL WINAPI Ctl3dSubclassDlgEx(HWND dialog, DWORD controls);
// One control: the dialog it sits in takes the look.
BOOL WINAPI Ctl3dSubclassCtl(HWND control);
BOOL WINAPI Ctl3dEnabled();
WORD WINAPI Ctl3dGetVer();  // 0x0200: the second version's interface
// The system colours changed: windows with the look are drawn again.
BOOL WINAPI Ctl3dColorChange();
// For a dialog procedure that answers WM_CTLCOLOR itself: the look's
// colours for the control, or 0 for edit and list boxes (white as ever).
HBRUSH WINAPI Ctl3dCtlColorEx(UINT message, WPARAM wParam, LPARAM lParam);

#pragma GCC visibility pop
