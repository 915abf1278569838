// Menus and accelerator tables: menu bars, drop-down and floating menus,
// their items and states, and keyboard accelerators.
#pragma once

#include "platform/windef.h"

#pragma GCC visibility push(default)

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;
constexpr UINT MF_END = 0x0080;  // last item of a level in a menu template

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;

HMENU WINAPI CreateMenu();
HMENU WINAPI CreatePopupMenu();
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
// `item` is the command id, or for MF_POPUP the drop-down menu's handle.
BOOL WINAPI AppendMenu(HMENU menu, UINT flags, UINT item, LPCSTR text);
BOOL WINAPI InsertMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text);
BOOL WINAPI ModifyMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text);
BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a drop-down it holds
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps it
HMENU WINAPI GetMenu(HWND window);
BOOL WINAPI SetMenu(HWND window, HMENU menu);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
int WINAPI GetMenuItemCount(HMENU menu);
UINT WINAPI GetMenuItemID(HMENU menu, int position);  // 0xFFFF for a drop-down or a bad position
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);  // 0xFFFF when there is no such item
int WINAPI GetMenuString(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
// The previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED bits), 0xFFFF without the item.
UINT WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);
UINT WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);  // previous MF_CHECKED bit
BOOL WINAPI HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT hilite);
void WINAPI DrawMenuBar(HWND window);
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert);
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// A menu from the module's resources (MENU in its resource script) or from
// a menu template in memory.
HMENU WINAPI LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU WINAPI LoadMenuIndirect(const void* menuTemplate);

// ---- Accelerators ---------------------------------------------------------------

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;  // a virtual key with FVIRTKEY, else a character
  WORD cmd;
};

HACCEL WINAPI LoadAccelerators(HINSTANCE instance, LPCSTR name);
// The layer's way to build a table in code, entries in match order.
HACCEL WINAPI CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL WINAPI DestroyAcceleratorTable(HACCEL table);
// Sends WM_COMMAND (lParam high word 1) for the first entry in table order
// that matches a key-down or character message; TRUE when one matched.
int WINAPI TranslateAccelerator(HWND window, HACCEL table, MSG* msg);

#pragma GCC visibility pop
