// USER: window classes, windows, messages, painting, input, timers,
// cursors, icons and menus, as the programs call them. Message boxes are in
// msgbox.h, the constants in user_styles.h and user_messages.h, menus in
// user_menu.h; the layer's own hooks (test harness, program entry) are in
// user_layer.h.
#pragma once

#include "platform/msgbox.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "platform/user_menu.h"
#include "platform/user_messages.h"
#include "platform/user_styles.h"
#include "platform/vkeys.h"
#include "platform/windef.h"

#pragma GCC visibility push(default)

// Window longs carry host pointers (GWL_WNDPROC), so they are pointer-sized.
using LONG_PTR = intptr_t;

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#endif
#define MAKEINTATOM(i) MAKEINTRESOURCE(i)

// ---- Classes ---------------------------------------------------------------------

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a COLOR_* index + 1
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using LPWNDCLASS = WNDCLASS*;

// 0 when the class is already registered for this instance (or globally).
ATOM WINAPI RegisterClass(const WNDCLASS* wc);
// FALSE while windows of the class exist or when there is no such class.
BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int WINAPI GetClassName(HWND window, LPSTR name, int size);
WORD WINAPI GetClassWord(HWND window, int index);
WORD WINAPI SetClassWord(HWND window, int index, WORD value);
LONG_PTR WINAPI GetClassLong(HWND window, int index);
LONG_PTR WINAPI SetClassLong(HWND window, int index, LONG_PTR value);

// ---- Windows -----------------------------------------------------------------------

struct CREATESTRUCT {
  void FAR* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// For a child, `menu` is its control id.
HWND WINAPI CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, void FAR* param);
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                           int height, HWND parent, HMENU menu, HINSTANCE instance, void FAR* param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsChild(HWND parent, HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
HWND WINAPI GetDesktopWindow();
HWND WINAPI GetParent(HWND window);  // the owner for a top-level window, as the original
HWND WINAPI SetParent(HWND child, HWND parent);
HWND WINAPI GetWindow(HWND window, UINT relation);
HWND WINAPI GetTopWindow(HWND parent);
HWND WINAPI GetNextWindow(HWND window, UINT relation);
HWND WINAPI FindWindow(LPCSTR className, LPCSTR title);
HWND WINAPI WindowFromPoint(POINT point);
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
HWND WINAPI GetLastActivePopup(HWND owner);
using WNDENUMPROC = BOOL(CALLBACK*)(HWND, LPARAM);
BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
HWND WINAPI GetDlgItem(HWND parent, int id);
int WINAPI GetDlgCtrlID(HWND window);

WORD WINAPI GetWindowWord(HWND window, int index);
WORD WINAPI SetWindowWord(HWND window, int index, WORD value);
LONG_PTR WINAPI GetWindowLong(HWND window, int index);
LONG_PTR WINAPI SetWindowLong(HWND window, int index, LONG_PTR value);
HINSTANCE WINAPI GetWindowInstance(HWND window);

void WINAPI SetWindowText(HWND window, LPCSTR text);
int WINAPI GetWindowText(HWND window, LPSTR text, int size);
int WINAPI GetWindowTextLength(HWND window);

BOOL WINAPI SetProp(HWND window, LPCSTR name, HANDLE data);
HANDLE WINAPI GetProp(HWND window, LPCSTR name);
HANDLE WINAPI RemoveProp(HWND window, LPCSTR name);

// ---- Geometry -----------------------------------------------------------------------

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL WINAPI ShowWindow(HWND window, int command);  // whether it was visible before
BOOL WINAPI BringWindowToTop(HWND window);
void WINAPI CloseWindow(HWND window);  // minimizes, as the original
BOOL WINAPI OpenIcon(HWND window);
BOOL WINAPI IsIconic(HWND window);
BOOL WINAPI IsZoomed(HWND window);
void WINAPI GetWindowRect(HWND window, RECT* rect);  // screen coordinates
void WINAPI GetClientRect(HWND window, RECT* rect);  // (0, 0, width, height)
void WINAPI ClientToScreen(HWND window, POINT* point);
void WINAPI ScreenToClient(HWND window, POINT* point);
void WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
void WINAPI AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
void WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
int WINAPI GetSystemMetrics(int index);
COLORREF WINAPI GetSysColor(int index);
void WINAPI SetSysColors(int count, const int* indices, const COLORREF* colors);
// A stock-like solid brush of a system colour (never delete it).
HBRUSH WINAPI GetSysColorBrush(int index);

// ---- Rectangles ---------------------------------------------------------------------

void WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom);
void WINAPI SetRectEmpty(RECT* rect);
void WINAPI CopyRect(RECT* dest, const RECT* src);
BOOL WINAPI IsRectEmpty(const RECT* rect);
BOOL WINAPI PtInRect(const RECT* rect, POINT point);
void WINAPI OffsetRect(RECT* rect, int dx, int dy);
void WINAPI InflateRect(RECT* rect, int dx, int dy);
BOOL WINAPI IntersectRect(RECT* dest, const RECT* a, const RECT* b);
BOOL WINAPI UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL WINAPI SubtractRect(RECT* dest, const RECT* a, const RECT* b);
BOOL WINAPI EqualRect(const RECT* a, const RECT* b);

// ---- Messages -------------------------------------------------------------------------

BOOL WINAPI GetMessage(MSG* msg, HWND window, UINT first, UINT last);  // 0 for WM_QUIT
BOOL WINAPI PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL WINAPI WaitMessage();
// Safe from any thread (the audio backend posts through it). Window 0 posts
// nothing and answers FALSE.
BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessage(const MSG* msg);
LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI InSendMessage();
DWORD WINAPI GetMessagePos();   // screen x low, y high
LONG WINAPI GetMessageTime();
// Message numbers from 0xC000 up; the same name gives the same number.
UINT WINAPI RegisterWindowMessage(LPCSTR name);
BOOL WINAPI GetInputState();

// ---- Painting ---------------------------------------------------------------------------

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when the background was not erased
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint);
void WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
void WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);  // rect null: the client area
void WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase);
void WINAPI ValidateRect(HWND window, const RECT* rect);
void WINAPI ValidateRgn(HWND window, HRGN region);
void WINAPI UpdateWindow(HWND window);
BOOL WINAPI GetUpdateRect(HWND window, RECT* rect, BOOL erase);
int WINAPI GetUpdateRgn(HWND window, HRGN region, BOOL erase);
HDC WINAPI GetDC(HWND window);        // the client area, clipped to what is visible
HDC WINAPI GetWindowDC(HWND window);  // the whole window, frame included
int WINAPI ReleaseDC(HWND window, HDC dc);
HWND WINAPI WindowFromDC(HDC dc);
void WINAPI ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL WINAPI LockWindowUpdate(HWND window);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);

// ---- Input ----------------------------------------------------------------------------------

HWND WINAPI SetFocus(HWND window);  // the previous focus
HWND WINAPI GetFocus();
HWND WINAPI SetActiveWindow(HWND window);
HWND WINAPI GetActiveWindow();
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI SetCapture(HWND window);  // the previous capture
void WINAPI ReleaseCapture();
HWND WINAPI GetCapture();
BOOL WINAPI EnableWindow(HWND window, BOOL enable);  // whether it was disabled before
BOOL WINAPI IsWindowEnabled(HWND window);
int WINAPI GetKeyState(int vk);       // as of the message being handled: bit 15 down, bit 0 toggled
int WINAPI GetAsyncKeyState(int vk);  // now
void WINAPI GetKeyboardState(BYTE* state);
void WINAPI SetKeyboardState(const BYTE* state);
void WINAPI GetCursorPos(POINT* point);
void WINAPI SetCursorPos(int x, int y);
int WINAPI ShowCursor(BOOL show);
void WINAPI ClipCursor(const RECT* rect);
UINT WINAPI GetDoubleClickTime();
void WINAPI SetDoubleClickTime(UINT milliseconds);
void WINAPI FlashWindow(HWND window, BOOL invert);

// ---- Timers and time --------------------------------------------------------------------------

using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT, DWORD);
// For a window: returns `id` (non-zero); with window 0 a new id. 0 when no
// timer can be made.
UINT WINAPI SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND window, UINT id);
DWORD WINAPI GetTickCount();
DWORD WINAPI GetCurrentTime();

// ---- Free resources ---------------------------------------------------------------------------

constexpr UINT GFSR_SYSTEMRESOURCES = 0x0000;
constexpr UINT GFSR_GDIRESOURCES = 0x0001;
constexpr UINT GFSR_USERRESOURCES = 0x0002;
// Per cent free of the window table (USER), the GDI object table, or the
// smaller of the two (system resources).
UINT WINAPI GetFreeSystemResources(UINT kind);

// ---- Cursors and icons ---------------------------------------------------------------------------

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// LoadCursor(0, IDC_*) gives the system cursors; with an instance, a
// CURSOR resource of that module. 0 when there is none.
HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);  // returns the previous cursor
HCURSOR WINAPI GetCursor();
// Masks as cursor resources hold them (1 bit a pixel, rows of whole words).
HCURSOR WINAPI CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height, const void* andMask,
                            const void* xorMask);
BOOL WINAPI DestroyCursor(HCURSOR cursor);
HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name);
HICON WINAPI CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel, const void* andMask,
                        const void* xorBits);
BOOL WINAPI DestroyIcon(HICON icon);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
// A BITMAP resource; a two-colour one comes back monochrome.
HBITMAP WINAPI LoadBitmap(HINSTANCE instance, LPCSTR name);

#include "platform/user_layer.h"

#pragma GCC visibility pop
