// The dialog-editor interface of the control library: the records a
// resource editor exchanges with it (in their 16-bit layouts, byte for
// byte), the function types behind the far code addresses of the class
// list, and the exports LISTCLASSES and the four style dialog procedures.
#pragma once

#include "platform/windef.h"

#pragma GCC visibility push(default)

#pragma pack(push, 1)

// One class of the list: its three functions as far code addresses
// (platform::ProcAtFarCode turns them back into procedures) and its name.
struct EditorClassEntry {
  DWORD info;   // EditorInfoProc
  DWORD style;  // EditorStyleProc
  DWORD flags;  // EditorFlagsProc
  char className[20];
};

struct EditorClassList {
  WORD count;
  EditorClassEntry classes[4];
};

struct EditorControlType {
  WORD type;
  WORD width;   // 0x8000 set: in dialog units
  WORD height;
  DWORD style;
  // A text of 22 characters or more fills the field with no terminating zero.
  char description[22];
  HBITMAP toolboxBitmap;
  HCURSOR dragCursor;
};

struct EditorClassInfo {
  WORD version;
  WORD typeCount;
  char className[20];
  char title[94];
  BYTE reserved[10];
  EditorControlType types[12];
};

// The editor's block for one control, handed to a style function.
struct EditorControlStyle {
  WORD x, y, width, height;
  WORD id;
  DWORD style;
  char className[20];
  char caption[94];
};

#pragma pack(pop)

static_assert(sizeof(EditorClassList) == 130);
static_assert(sizeof(EditorControlType) == 36);
static_assert(sizeof(EditorClassInfo) == 560);
static_assert(sizeof(EditorControlStyle) == 128);

constexpr WORD EDITOR_INFO_VERSION = 0x0100;

// The editor's callbacks: a text to an identifier (low word nonzero when
// the text is one, high word the identifier), and an identifier to text.
using EditorStrToIdProc = DWORD(WINAPI*)(LPCSTR text);
using EditorIdToStrProc = WORD(WINAPI*)(WORD id, LPSTR buffer, WORD size);

// Per class: the toolbox description (a global block the editor frees),
// the style dialog for one control (1 when it changed it), and the style
// as a text of flag names (returns its length).
using EditorInfoProc = HGLOBAL(WINAPI*)(void);
using EditorStyleProc = BOOL(WINAPI*)(HWND owner, HGLOBAL controlStyle, EditorStrToIdProc strToId,
                                      EditorIdToStrProc idToStr);
using EditorFlagsProc = WORD(WINAPI*)(DWORD style, LPSTR buffer, WORD maxLength);

extern "C" {

// The arguments are the editor's and are not used.
HGLOBAL WINAPI LISTCLASSES(LPCSTR application, WORD version, FARPROC loadResource, FARPROC editResource);

BOOL CALLBACK FCTLVELBUTSTYLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK FCTLVELTEXTSTYLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK FCTLVELNUMEDITSTYLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK FCTLVELDECOSTYLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#pragma GCC visibility pop
