// The style functions and their dialogs: one control's caption, identifier
// and style edited in "VelButtonDlg", "VelTextDlg", "VelNumEditDlg" or
// "VelDecoDlg" from the library's resources. While a dialog runs, the
// control's block and the editor's two callbacks wait in one session per
// class.
#include <cstdio>
#include <cstring>

#include "editor/style_dialog_ids.h"
#include "editor_classes.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"

namespace velkat10::editor {

// Runs the modal dialogs that edit one control's style. A style function stores the block and
// callbacks in its class's session, and the dialog procedure reads them back from there, since
// DialogBox passes it no data of ours. Each dialog procedure joins its class to a pair of
// functions, one that unpacks the style word into the lists and one that packs it again. The block
// changes on OK only, and the style function then returns TRUE.
const char* const kEffectEntries[8] = {"Flat",         "Impress",       "Raised",         "Shadow",
                                       "Dark Impress", "Bright Raised", "Orange Impress", "Yellow Impress"};

namespace {

// In these lists an entry's position is the value stored in the style, so a new order would change
// what existing styles mean. The dialog's lists must not sort their entries either.
constexpr const char* kShapeEntries[] = {"Box", "Rhombus", "Nothing", "RoundedBox"};
constexpr const char* kTextFaces[] = {"Ariel", "Roman", "MS Sans Serife", "Symbol"};
constexpr const char* kNumEditFaces[] = {"Ariel", "Roman", "Fixed sys", "Courier"};
constexpr const char* kWeightEntries[] = {"Normal", "Bold", "Italic", "Bold Italic"};
constexpr const char* kDecoTypes[] = {"Rainbow", "Triangle", "FracGen", "Chaos"};
constexpr const char* kDecoEffects[] = {"Flat", "Impress", "Outpress", "Shadow"};
// The size list holds the first 15 heights; index 15 (72) has no entry.
constexpr int kSizeHeights[] = {7, 8, 10, 11, 12, 13, 14, 18, 20, 22, 26, 30, 36, 40, 48};

// The limit counts the closing zero, so an identifier has at most 31 characters.
constexpr int kIdLength = 32;
// ShowCommon reads up to 94 characters, while Confirm passes 94 as a limit that includes the zero
// and so stores 93 at most.
constexpr int kCaptionLength = 94;

// Either callback may be null: without idToStr the identifier starts empty, and without strToId no
// identifier is accepted.
struct Session {
  HGLOBAL block = 0;
  EditorStrToIdProc strToId = nullptr;
  EditorIdToStrProc idToStr = nullptr;
};

Session sessions[kControlClassCount];

Session& SessionOf(ControlClass c) { return sessions[static_cast<int>(c)]; }

BOOL RunStyleDialog(ControlClass c, HWND owner, HGLOBAL block, EditorStrToIdProc strToId, EditorIdToStrProc idToStr) {
  // This must come before DialogBox, because WM_INITDIALOG arrives during that call and already
  // needs the block.
  SessionOf(c) = {block, strToId, idToStr};
  const ClassEntry& entry = Entry(c);
  const HINSTANCE instance = ClassInstance(c);
  const FARPROC proc = MakeProcInstance(AsFarProc(entry.dialogProc), instance);
  const int result = DialogBox(instance, entry.dialog, owner, FromFarProc<DLGPROC>(proc));
  FreeProcInstance(proc);
  SessionOf(c) = {};
  // DialogBox gives 1 after a completed OK, 0 after a cancel or a failed lock, and -1 when the
  // dialog could not be created; all but the first count as unchanged.
  return result == 1;
}

template <size_t N>
void FillList(HWND dialog, int id, const char* const (&entries)[N], int selected) {
  for (const char* entry : entries) SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// A list the user left without a selection keeps the field as it was.
WORD Chosen(HWND dialog, int id, WORD current) {
  const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  return at == CB_ERR ? current : static_cast<WORD>(at);
}

// The identifier and caption every dialog starts from.
void ShowCommon(HWND dialog, const Session& session, const EditorControlStyle& control) {
  char id[128] = "";
  if (session.idToStr) session.idToStr(control.id, id, sizeof id);
  SetDlgItemText(dialog, IDC_STYLE_ID, id);
  char caption[kCaptionLength + 1] = {};
  // The caption may fill its field without a closing zero; the extra zeroed byte of the local
  // array ends it.
  std::memcpy(caption, control.caption, kCaptionLength);
  SetDlgItemText(dialog, IDC_STYLE_CAPTION, caption);
}

// OK: nothing happens unless the editor takes the identifier; then the
// class's fields go into the style's low word and the caption is copied.
using StyleFromDialog = WORD (*)(HWND dialog, WORD current);

void Confirm(HWND dialog, ControlClass c, StyleFromDialog style) {
  const Session& session = SessionOf(c);
  char text[kIdLength] = "";
  GetDlgItemText(dialog, IDC_STYLE_ID, text, kIdLength);
  // The answer carries two things: a low word that is nonzero when the editor accepts, and the
  // identifier in the high word. 0x00640001 thus means accepted, with identifier 100.
  const DWORD id = session.strToId ? session.strToId(text) : 0;
  // The dialog stays open with the block untouched, so the user can correct the identifier or
  // cancel.
  if (LOWORD(id) == 0) return;
  auto* control = static_cast<EditorControlStyle*>(GlobalLock(session.block));
  if (!control) {
    EndDialog(dialog, 0);
    return;
  }
  // The high word stays as it was. The low word is built anew, so bits that the class's function
  // does not return become zero.
  control->style = (control->style & 0xFFFF0000u) | style(dialog, LOWORD(control->style));
  control->id = HIWORD(id);
  GetDlgItemText(dialog, IDC_STYLE_CAPTION, control->caption, kCaptionLength);
  GlobalUnlock(session.block);
  EndDialog(dialog, 1);
}

using ShowFields = void (*)(HWND dialog, WORD style);

// The common procedure behind all the dialogs; show and style must agree on the bit layout, as one
// reads what the other writes.
BOOL StyleDialog(ControlClass c, HWND dialog, UINT message, WPARAM wParam, ShowFields show, StyleFromDialog style) {
  const Session& session = SessionOf(c);
  switch (message) {
    case WM_INITDIALOG: {
      const auto* control = static_cast<const EditorControlStyle*>(GlobalLock(session.block));
      if (!control) {
        // Returning 0 alone would still show the dialog, with empty fields.
        EndDialog(dialog, 0);
        return FALSE;
      }
      ShowCommon(dialog, session, *control);
      show(dialog, LOWORD(control->style));
      // The block is not kept locked while the user edits; Confirm locks it again and fetches a
      // fresh pointer.
      GlobalUnlock(session.block);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDOK) Confirm(dialog, c, style);
      else if (wParam == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void ShowButton(HWND dialog, WORD style) {
  FillList(dialog, IDC_STYLE_SHAPE, kShapeEntries, style & 3);
  FillList(dialog, IDC_STYLE_EFFECT, kEffectEntries, style >> 8 & 7);
}

WORD ButtonStyle(HWND dialog, WORD current) {
  // Shifts bind tighter than the or, so each choice moves to its own bits first: shape 1 and
  // effect 2 give 0x0201.
  return static_cast<WORD>(Chosen(dialog, IDC_STYLE_SHAPE, current & 3) |
                           Chosen(dialog, IDC_STYLE_EFFECT, current >> 8 & 7) << 8);
}

void ShowSizes(HWND dialog, WORD style) {
  for (int height : kSizeHeights) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "%d", height);
    SendDlgItemMessage(dialog, IDC_STYLE_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  // The field is an index, not a height: style 0x7008 has size 7, which selects 18. Index 15
  // clears the selection, and Chosen then returns the old 15, so that size survives an OK.
  const int size = style >> 12 & 15;
  SendDlgItemMessage(dialog, IDC_STYLE_SIZE, CB_SETCURSEL, static_cast<WPARAM>(size < 15 ? size : -1), 0);
}

// The faces are a template argument so that each instance fits the plain ShowFields pointer, while
// texts and numeric edits share the rest of the layout.
template <const char* const (&Faces)[4]>
void ShowText(HWND dialog, WORD style) {
  FillList(dialog, IDC_STYLE_SHAPE, Faces, style & 3);
  FillList(dialog, IDC_STYLE_WEIGHT, kWeightEntries, style >> 2 & 3);
  ShowSizes(dialog, style);
  FillList(dialog, IDC_STYLE_EFFECT, kEffectEntries, style >> 8 & 7);
  CheckDlgButton(dialog, IDC_STYLE_CLRBACK, (style & BUTTEXT_CLRBACK) ? BST_CHECKED : 0);
}

WORD TextStyle(HWND dialog, WORD current) {
  const bool background = IsDlgButtonChecked(dialog, IDC_STYLE_CLRBACK) == BST_CHECKED;
  // Face takes bits 0-1, weight 2-3, effect 8-10, background 11 and size 12-15. Face 1, weight 2,
  // effect 3, background on and size 7 give 0x7B09.
  return static_cast<WORD>(Chosen(dialog, IDC_STYLE_SHAPE, current & 3) |
                           Chosen(dialog, IDC_STYLE_WEIGHT, current >> 2 & 3) << 2 |
                           Chosen(dialog, IDC_STYLE_EFFECT, current >> 8 & 7) << 8 | (background ? 0x800 : 0) |
                           Chosen(dialog, IDC_STYLE_SIZE, current >> 12 & 15) << 12);
}

void ShowDeco(HWND dialog, WORD style) {
  FillList(dialog, IDC_STYLE_SHAPE, kDecoTypes, style & 3);
  // The decoration's effect has two bits, not three, to match its four entries.
  FillList(dialog, IDC_STYLE_EFFECT, kDecoEffects, style >> 8 & 3);
}

WORD DecoStyle(HWND dialog, WORD current) {
  // Type 2 with effect 3 gives 0x0302.
  return static_cast<WORD>(Chosen(dialog, IDC_STYLE_SHAPE, current & 3) |
                           Chosen(dialog, IDC_STYLE_EFFECT, current >> 8 & 3) << 8);
}

}  // namespace

BOOL WINAPI VelButStyle(HWND owner, HGLOBAL block, EditorStrToIdProc strToId, EditorIdToStrProc idToStr) {
  return RunStyleDialog(ControlClass::Button, owner, block, strToId, idToStr);
}
BOOL WINAPI VelTextStyle(HWND owner, HGLOBAL block, EditorStrToIdProc strToId, EditorIdToStrProc idToStr) {
  return RunStyleDialog(ControlClass::Text, owner, block, strToId, idToStr);
}
BOOL WINAPI VelNumEditStyle(HWND owner, HGLOBAL block, EditorStrToIdProc strToId, EditorIdToStrProc idToStr) {
  return RunStyleDialog(ControlClass::NumEdit, owner, block, strToId, idToStr);
}
BOOL WINAPI VelDecoStyle(HWND owner, HGLOBAL block, EditorStrToIdProc strToId, EditorIdToStrProc idToStr) {
  return RunStyleDialog(ControlClass::Deco, owner, block, strToId, idToStr);
}

}  // namespace velkat10::editor

using namespace velkat10;

extern "C" {

BOOL CALLBACK FCTLVELBUTSTYLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return editor::StyleDialog(ControlClass::Button, dialog, message, wParam, editor::ShowButton, editor::ButtonStyle);
}

BOOL CALLBACK FCTLVELTEXTSTYLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return editor::StyleDialog(ControlClass::Text, dialog, message, wParam, editor::ShowText<editor::kTextFaces>,
                             editor::TextStyle);
}

// The packing is the text dialog's own; only the face names differ.
BOOL CALLBACK FCTLVELNUMEDITSTYLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return editor::StyleDialog(ControlClass::NumEdit, dialog, message, wParam, editor::ShowText<editor::kNumEditFaces>,
                             editor::TextStyle);
}

BOOL CALLBACK FCTLVELDECOSTYLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return editor::StyleDialog(ControlClass::Deco, dialog, message, wParam, editor::ShowDeco, editor::DecoStyle);
}

}  // extern "C"
