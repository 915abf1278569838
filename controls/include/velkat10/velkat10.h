// The exports of the control library VELKAT10, as the main program, the
// installer and trakdisc bind them (by ordinal, see velkat10.def), with the
// style bits of its four control classes. The progress protocol is in
// progress.h.
#pragma once

#include "platform/windef.h"
#include "velkat10/progress.h"

// ---- Text effect styles (button, text and numeric-edit style bits 8-10) ----
constexpr WORD BUTTEXT_FLAT = 0x0000;
constexpr WORD BUTTEXT_IMPRESS = 0x0100;
constexpr WORD BUTTEXT_OUTPRESS = 0x0200;
constexpr WORD BUTTEXT_SHADOW = 0x0300;
constexpr WORD BUTTEXT_DARKIMPRESS = 0x0400;
constexpr WORD BUTTEXT_BRIGHTOUTPRESS = 0x0500;
constexpr WORD BUTTEXT_ORANGEIMPRESS = 0x0600;
constexpr WORD BUTTEXT_YELLOWIMPRESS = 0x0700;
constexpr WORD BUTTEXT_CLRBACK = 0x0800;  // texture behind text and numeric edits

// ---- "VelBut" plate shapes (bits 0-1) and the always-pressed bit ----
constexpr WORD BUT_NORMALBOX = 0x0000;
constexpr WORD BUT_LEFTRHOMBUS = 0x0001;
constexpr WORD BUT_RIGHTRHOMBUS = 0x0002;  // draws no plate
constexpr WORD BUT_ROUNDBOX = 0x0003;
constexpr WORD BUT_ALWAYSPRESSED = 0x8000;

// ---- "VelText" and "VelNumEdit" faces (bits 0-1) and weights (bits 2-3) ----
constexpr WORD TEXT_ARIEL = 0x0000;
constexpr WORD TEXT_ROMAN = 0x0001;
constexpr WORD TEXT_SYSTEM = 0x0002;
constexpr WORD TEXT_WINGDING = 0x0003;
constexpr WORD TEXT_NORMAL = 0x0000;
constexpr WORD TEXT_BOLD = 0x0004;
constexpr WORD TEXT_ITALIC = 0x0008;
constexpr WORD TEXT_ITALICBOLD = 0x000C;

// ---- "VelDeco" types (bits 0-1); its 3D types are BUTTEXT_FLAT ... SHADOW ----
constexpr WORD DECO_RAINBOW = 0x0000;
constexpr WORD DECO_TRIANGLE = 0x0001;
constexpr WORD DECO_FRACGEN = 0x0002;
constexpr WORD DECO_CHAOS = 0x0003;

// Library-wide relief colours.
constexpr COLORREF VELKAT_FACE = RGB(192, 192, 192);
constexpr COLORREF VELKAT_LIGHT = RGB(255, 255, 255);
constexpr COLORREF VELKAT_SHADOW = RGB(127, 127, 127);

// Control identifier of the progress window's children.
constexpr int SLIDER_CHILD_ID = 983;

extern "C" {

// ---- Library frame and messages ----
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
