// What the dialog-editor interface knows of each control class: its
// toolbox entry, its style dialog, and the names of its style fields for
// the flags text.
#pragma once

#include "frame/library_state.h"
#include "velkat10/editor.h"
#include "velkat10/velkat10.h"

namespace velkat10::editor {

struct ClassEntry {
  ControlClass control;
  const char* name;
  const char* title;
  WORD width, height;
  DWORD defaultStyle;
  const char* description;
  const char* bitmap;
  const char* cursor;
  const char* dialog;
  DLGPROC dialogProc;
  EditorInfoProc info;
  EditorStyleProc style;
  EditorFlagsProc flags;
};

// The four classes in the order of the class list.
const ClassEntry& Entry(ControlClass c);

// Procedures of any type as the layer passes them around.
template <class Proc>
FARPROC AsFarProc(Proc proc) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc));
}
template <class Proc>
Proc FromFarProc(FARPROC proc) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}

// Each class's entries of the editor interface: its toolbox record (the
// class list), its style dialog (style_dialogs.cpp) and its flags text
// (flags_text.cpp; the number field has none).
HGLOBAL WINAPI VelButInfo(void);
HGLOBAL WINAPI VelTextInfo(void);
HGLOBAL WINAPI VelNumEditInfo(void);
HGLOBAL WINAPI VelDecoInfo(void);
BOOL WINAPI VelButStyle(HWND, HGLOBAL, EditorStrToIdProc, EditorIdToStrProc);
BOOL WINAPI VelTextStyle(HWND, HGLOBAL, EditorStrToIdProc, EditorIdToStrProc);
BOOL WINAPI VelNumEditStyle(HWND, HGLOBAL, EditorStrToIdProc, EditorIdToStrProc);
BOOL WINAPI VelDecoStyle(HWND, HGLOBAL, EditorStrToIdProc, EditorIdToStrProc);
WORD WINAPI VelButFlags(DWORD, LPSTR, WORD);
WORD WINAPI VelTextFlags(DWORD, LPSTR, WORD);
WORD WINAPI VelDecoFlags(DWORD, LPSTR, WORD);

// The entry names of the lists: button shapes, effects, text weights, ...
extern const char* const kEffectEntries[8];

}  // namespace velkat10::editor
