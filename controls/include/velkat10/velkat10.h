// The exports of the control library VELKAT10, as the main program, the
// installer and trakdisc bind them (by ordinal, see velkat10.def), with the
// style bits of its four control classes. The progress protocol is in
// progress.h.
#pragma once

#include "platform/windef.h"
#include "velkat10/progress.h"

// The style bits of the four control classes.
#include "velkat10/velstyle.h"

#pragma GCC visibility push(default)

// Library-wide relief colours.
constexpr COLORREF VELKAT_FACE = RGB(192, 192, 192);
constexpr COLORREF VELKAT_LIGHT = RGB(255, 255, 255);
constexpr COLORREF VELKAT_SHADOW = RGB(127, 127, 127);

// Control identifier of the progress window's children.
constexpr int SLIDER_CHILD_ID = 983;

extern "C" {

// ---- Library frame and messages ----
// Start-up and exit, found by name when the library is loaded and freed.
int WINAPI LibMain(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);
int WINAPI WEP(int code);
BOOL WINAPI REGISTERVELALL(HINSTANCE instance);
BOOL WINAPI REGISTERVELBUT(HINSTANCE instance);
BOOL WINAPI REGISTERVELTEXT(HINSTANCE instance);
BOOL WINAPI REGISTERVELNUMEDIT(HINSTANCE instance);
BOOL WINAPI REGISTERVELDECO(HINSTANCE instance);
BOOL WINAPI REGISTERSLIDER(HINSTANCE instance);
BOOL WINAPI CENTERDLG(HWND window);
int WINAPI DOALERT(LPCSTR text);
int WINAPI _MessagePrintf(UINT type, LPCSTR caption, LPCSTR format, ...);
int WINAPI HOWMUCHFREERESLEFT(void);
void WINAPI VELKATFREEALLMEM(void);

// ---- 3D drawing ----
BOOL WINAPI FULLCOLRECT(HDC dc, LPCRECT rect, COLORREF colour);
BOOL WINAPI DRAWFRAMERECT(HDC dc, int x, int y, int width, int height, COLORREF colour);
void WINAPI FRAMESIMPLE3DRECT(HDC dc, LPCRECT rect, int width, COLORREF upperLeft, COLORREF lowerRight);
void WINAPI FILLSIMPLE3DRECT(HDC dc, LPCRECT rect, int width, COLORREF face, COLORREF light, COLORREF shadow);
void WINAPI FILL3DRECT(HDC dc, LPCRECT rect, int width, COLORREF face, COLORREF light, COLORREF shadow);
void WINAPI FILL3DRHOMBO(HDC dc, LPCRECT rect, int depth, COLORREF face, COLORREF light, COLORREF shadow);
BOOL WINAPI FILL3DROUND(HDC dc, LPCRECT rect, int depth, COLORREF face, COLORREF light, COLORREF shadow);
BOOL WINAPI ENGRAVETEXT(HDC dc, LPCSTR text, int x, int y, int depth, COLORREF textColour, COLORREF upperLeft,
                        COLORREF lowerRight);
BOOL WINAPI SHADOWTEXT(HDC dc, LPCSTR text, int x, int y, int offset, COLORREF textColour, COLORREF shadow);
BOOL WINAPI CENTERTEXTOUT(HDC dc, int x, int y, int width, int height, LPCSTR text, int style);
BOOL WINAPI DRAWENGRAVEDLINE(HDC dc, int x1, int y1, int x2, int y2, int unused, COLORREF first, COLORREF second);
int WINAPI DRAWHORVARGRID(HDC dc, LPCRECT rect, int count, const INT16 FAR* offsets, int spacing);

// ---- Backgrounds, the shared picture, clipping ----
void WINAPI SETBKGND(HDC dc, LPCRECT rect);
void WINAPI SETINVBKGND(HDC dc, LPCRECT rect);
void WINAPI FREEBACKGND(void);
HDC WINAPI BUILDBACKPIC(int width, int height);
void WINAPI FREEBACKPIC(void);
int WINAPI SETCLIPRECT(HDC dc, LPCRECT rect);
BOOL WINAPI RESETCLIPRECT(HDC dc);

// ---- Device-independent bitmaps (packed: header, colour table, bits) ----
constexpr WORD DIB_KEEPASPECT = 0x0001;
constexpr WORD DIB_REVERSERELIEF = 0x0008;
LPVOID WINAPI LOADDIB(LPCSTR path);
int WINAPI GETDIBSIZE(const void FAR* dib, LPRECT size);
LPVOID WINAPI GETDIBBITSADDR(const void FAR* dib);
int WINAPI SHOWDIB(HDC dc, const void FAR* dib, LPCRECT rect, DWORD rop);
int WINAPI SHOWMASKEDDIB(HDC dc, const void FAR* dib, LPCRECT rect, WORD flags);
BOOL WINAPI SHOWIMPRESSEDDIB(HDC dc, const void FAR* dib, LPCRECT rect, WORD flags);
BOOL WINAPI SHOWIMPRESSEDFILLDIB(HDC dc, const void FAR* dib, const void FAR* fill, LPCRECT rect, WORD flags);

// ---- Controls ----
LRESULT CALLBACK SLIDERWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI SETVELBUTCOLOR(COLORREF face, COLORREF lowerRight, COLORREF upperLeft);
void WINAPI SETVELBUTSELCOLOR(COLORREF face, COLORREF lowerRight, COLORREF upperLeft);
void WINAPI SETVELTEXTCOLOR(COLORREF first, COLORREF second, COLORREF third);
void WINAPI SETVELNUMEDITCOLOR(COLORREF first, COLORREF second, COLORREF third);

// ---- Text scanners of the numeric edit ----
LPCSTR WINAPI SKIPBLANK(LPCSTR text);
LPCSTR WINAPI GETINTVAL(LPCSTR text, INT16 FAR* value);
LPCSTR WINAPI GETLONGVAL(LPCSTR text, LONG FAR* value);
LPCSTR WINAPI GETBLANKSEPTOKEN(LPCSTR text, LPSTR token);

}  // extern "C"

#pragma GCC visibility pop
