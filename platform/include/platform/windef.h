// Basic types of the 16-bit desktop API as the programs above the layer use
// them. Handles are 16-bit table indices so they pack into message
// parameters; LPARAM and LRESULT are pointer-sized because they carry host
// pointers. Component headers (kernel.h, gdi.h, user.h, ...) build on this.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma GCC visibility push(default)

// Calling-convention and pointer-size words of the original API: they carry
// no meaning on a flat host, but the programs keep writing them.
#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK
#define EXPORT
#define _export
#define CONST const

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint16_t;  // 16-bit, as the programs' arithmetic expects
using INT16 = int16_t;
using BOOL = int;
using CHAR = char;

using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using PSTR = char*;
using NPSTR = char*;
using LPVOID = void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPINT = int*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Every handle is an index into one of the layer's tables; 0 is "none".
using HANDLE = uint16_t;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HTASK = HANDLE;
using HWND = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HPEN = HANDLE;
using HBRUSH = HANDLE;
using HFONT = HANDLE;
using HBITMAP = HANDLE;
using HRGN = HANDLE;
using HPALETTE = HANDLE;
using HMENU = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HACCEL = HANDLE;
using HRSRC = HANDLE;
using ATOM = uint16_t;
using HFILE = int;  // _lopen and friends; HFILE_ERROR on failure

constexpr HFILE HFILE_ERROR = -1;

// Exported procedure as GetProcAddress returns it; callers cast it.
using FARPROC = intptr_t (*)();

constexpr WORD LOWORD(uintptr_t l) { return static_cast<WORD>(l & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t w) { return static_cast<BYTE>(w & 0xFF); }
constexpr BYTE HIBYTE(uintptr_t w) { return static_cast<BYTE>((w >> 8) & 0xFF); }
constexpr LONG MAKELONG(uintptr_t low, uintptr_t high) {
  return static_cast<LONG>((static_cast<DWORD>(high & 0xFFFF) << 16) | static_cast<DWORD>(low & 0xFFFF));
}
constexpr WORD MAKEWORD(uintptr_t low, uintptr_t high) {
  return static_cast<WORD>(((high & 0xFF) << 8) | (low & 0xFF));
}
constexpr LPARAM MAKELPARAM(uintptr_t low, uintptr_t high) { return MAKELONG(low, high); }

// Geometry. Host ints: coordinates stay far below 16-bit limits, and the
// painter works in ints anyway.
struct RECT {
  int left, top, right, bottom;
};
struct POINT {
  int x, y;
};
struct SIZE {
  int cx, cy;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;

// Mouse positions in lParam: signed 16-bit x in the low word, y in the high word.
constexpr POINT MAKEPOINT(LPARAM l) {
  return POINT{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l))),
               static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l)))};
}

// Colours: red in the low byte.
using COLORREF = DWORD;
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

// Longest path the layer hands out or accepts in its fixed buffers. Host
// file names are kept whole, so this is the host's usual limit, not 8.3.
constexpr int MAX_PATH = 260;

#pragma GCC visibility pop
