// A control's style dialog: the library's own for its classes, through
// its style function and the editor's identifier callbacks; a dialog of
// ours ("ControlDlg") for the standard controls and the program's own
// classes.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "dlgedit_ids.h"
#include "editor.h"
#include "expression.h"
#include "platform/kernel.h"
#include "platform/user_dialogs.h"

namespace dlgedit {
namespace {

// The control being edited, for the callbacks (they carry no context) and
// the name the last accepted identifier was written as.
const rc::DialogControlSource* editing = nullptr;
// StrToId can return only a number, so the name travels through this variable. LibraryStyle clears
// it before the library's dialog runs and reads it afterwards.
std::string acceptedName;

// The low word 1 says the text was accepted and the high word carries the identifier: 101 returns
// 0x00650001. This keeps a valid identifier 0 apart from the plain 0 of a failure.
DWORD WINAPI StrToId(LPCSTR text) {
  uint16_t id = 0;
  std::string name;
  if (!IdFromText(TheEditor(), text, id, name)) return 0;
  acceptedName = name;
  return static_cast<DWORD>(MAKELONG(1, id));
}

// Writes the identifier's name while LibraryStyle edits the control that has it, otherwise a
// number, with 0xFFFF shown as -1. The text is cut to size - 1 characters to leave room for the
// zero, and the length returned leaves that zero out. A size of 0 writes nothing.
WORD WINAPI IdToStr(WORD id, LPSTR buffer, WORD size) {
  std::string text = editing && editing->id == id && !editing->idName.empty() ? editing->idName
                     : id == 0xFFFF                                            ? std::string("-1")
                                                                               : std::to_string(id);
  if (!size) return 0;
  text.resize(std::min<size_t>(text.size(), size - 1u));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<WORD>(text.size());
}

// Maps the class codes of a dialog template to names, so 0x83 gives "ListBox". Any code outside
// the six, including the 0 of a class given by name, gives null.
const char* PredefinedClass(uint8_t code) {
  static const char* const kNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
  return code >= 0x80 && code <= 0x85 ? kNames[code - 0x80] : nullptr;
}

// Passes the control to the library's style function in a global memory block and takes the result
// back from it. Only the identifier, style and caption are read back; position, size and class
// stay as they were.
bool LibraryStyle(Editor& e, const LibraryClass& library, rc::DialogControlSource& control) {
  // The zero fill supplies the terminating zeros, since the copies below leave them out.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EditorControlStyle));
  auto* record = static_cast<EditorControlStyle*>(GlobalLock(block));
  if (!record) {
    GlobalFree(block);
    return false;
  }
  // The casts keep the low 16 bits, so a coordinate of -1 is stored as 0xFFFF.
  record->x = static_cast<WORD>(control.x);
  record->y = static_cast<WORD>(control.y);
  record->width = static_cast<WORD>(control.cx);
  record->height = static_cast<WORD>(control.cy);
  record->id = control.id;
  record->style = control.style;
  // CheckFields made sure both fit with their terminating zeros.
  std::memcpy(record->className, control.className.c_str(), control.className.size());
  std::memcpy(record->caption, control.text.text.c_str(), control.text.text.size());
  // The library is given the handle, not the pointer. The pointer must not be used after this
  // unlock, as a movable block may lie elsewhere when it is locked again.
  GlobalUnlock(block);

  editing = &control;
  acceptedName.clear();
  const BOOL changed = library.style(e.main, block, StrToId, IdToStr);
  // Cleared at once, so that IdToStr cannot follow a pointer to a control that has since gone.
  editing = nullptr;
  if (changed && (record = static_cast<EditorControlStyle*>(GlobalLock(block)))) {
    if (record->id != control.id || acceptedName != control.idName) control.idName = acceptedName;
    control.id = record->id;
    control.style = record->style;
    control.text = {FieldText(record->caption), false, 0};
    GlobalUnlock(block);
  }
  GlobalFree(block);
  return changed;
}

// ---- Our dialog for the other controls ----

rc::DialogControlSource* ours = nullptr;

// Text longer than 511 characters is cut to fit the buffer with its zero.
std::string ItemText(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Tells the user what is wrong and puts the focus on the field to correct. It returns false so
// that ConfirmOurs can end with it and the dialog stays open.
bool Refuse(HWND dialog, int item, const std::string& text) {
  MessageBox(dialog, text.c_str(), "Control", MB_OK | MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(dialog, item));
  return false;
}

// The style as the user wrote it: numbers and the style names the
// resource compiler knows, as in a script.
bool StyleFromText(const std::string& text, uint32_t& style, std::string& error) {
  try {
    const std::vector<rc::Token> tokens = rc::Tokenize(text, {"style", 1});
    if (tokens.empty()) throw rc::CompileError({"style", 1}, "the style is empty");
    rc::Cursor cursor(tokens, {"style", 1});
    style = rc::ParseStyle(cursor, WS_CHILD | WS_VISIBLE);
    // Anything left after the style is an error, so trailing words are not silently dropped. The
    // style may already have been assigned by then, which does no harm because ConfirmOurs passes
    // a field of its copy.
    if (!cursor.AtEnd()) throw rc::CompileError({"style", 1}, "unexpected \"" + cursor.Peek().text + "\"");
    return true;
  } catch (const rc::CompileError& failure) {
    error = failure.what();
    // The parser puts the made-up position "style", 1 before its messages. It means nothing to the
    // user, so it is removed where it appears.
    const std::string prefix = "style:1: error: ";
    if (error.starts_with(prefix)) error = error.substr(prefix.size());
    return false;
  }
}

bool ConfirmOurs(HWND dialog) {
  // All fields are read into a copy, and the real control is replaced only when every one is
  // accepted. A refusal halfway through changes nothing.
  rc::DialogControlSource changed = *ours;
  const std::string idText = ItemText(dialog, IDC_CTL_ID);
  std::string name;
  if (!IdFromText(TheEditor(), idText, changed.id, name))
    return Refuse(dialog, IDC_CTL_ID, "\"" + idText + "\" is neither a number nor a name the script's headers define.");
  changed.idName = name;
  const std::string className = ItemText(dialog, IDC_CTL_CLASS);
  changed.classCode = 0;
  changed.className.clear();
  // Standard class names are recognised in any letter case, so "listbox" becomes the code 0x83.
  // Any other name is kept as text, which leaves exactly one of classCode and className in use.
  for (uint8_t code = 0x80; code <= 0x85; ++code)
    if (strcasecmp(className.c_str(), PredefinedClass(code)) == 0) changed.classCode = code;
  if (!changed.classCode) changed.className = className;
  if (!changed.classCode && className.empty()) return Refuse(dialog, IDC_CTL_CLASS, "The control needs a class.");
  std::string error;
  if (!StyleFromText(ItemText(dialog, IDC_CTL_STYLE), changed.style, error))
    return Refuse(dialog, IDC_CTL_STYLE, "The style cannot be read: " + error + ".");
  // A text that is an ordinal is kept, since its field is disabled and only displays the number.
  if (!changed.text.isOrdinal) changed.text.text = ItemText(dialog, IDC_CTL_TEXT);
  // A class name that fills its field leaves no room for the zero, so the focus goes there;
  // otherwise the text is taken as the one too long.
  if (const std::string tooLong = CheckFields(changed); !tooLong.empty())
    return Refuse(dialog, changed.className.size() >= kClassField ? IDC_CTL_CLASS : IDC_CTL_TEXT, tooLong);
  *ours = changed;
  return true;
}

BOOL CALLBACK ControlDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      char id[32];
      IdToStr(ours->id, id, sizeof id);
      SetDlgItemText(dialog, IDC_CTL_ID, id);
      SetDlgItemText(dialog, IDC_CTL_TEXT, ours->text.isOrdinal ? std::to_string(ours->text.ordinal).c_str()
                                                                 : ours->text.text.c_str());
      if (ours->text.isOrdinal) EnableWindow(GetDlgItem(dialog, IDC_CTL_TEXT), FALSE);
      const char* predefined = PredefinedClass(ours->classCode);
      SetDlgItemText(dialog, IDC_CTL_CLASS, predefined ? predefined : ours->className.c_str());
      SetDlgItemText(dialog, IDC_CTL_STYLE,
                     StyleExpression(StyleOwner::Control, ours->classCode, ours->className, ours->style, nullptr).c_str());
      return TRUE;
    }
    case WM_COMMAND:
      // OK closes the dialog only after ConfirmOurs has stored the values. The result 1 is what
      // EditControlStyle reports as a change.
      if (wParam == IDOK && ConfirmOurs(dialog)) EndDialog(dialog, 1);
      if (wParam == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Turns a name or a number into a 16-bit identifier. On success name holds the name, or is empty
// if a number was written; on failure id is left alone.
bool IdFromText(const Editor& e, const std::string& written, uint16_t& id, std::string& name) {
  std::string text = written;
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  name.clear();
  if (text.empty()) return false;
  const auto known = e.document.compiled.numbers.find(text);
  if (known != e.document.compiled.numbers.end()) {
    // Values are 32 bits wide, and negative ones show up at the top of the range. 0xFFFFFFFF is
    // accepted as -1 and becomes 0xFFFF, while 0x10000 fits neither range and is refused.
    if (known->second > 0xFFFF && known->second < 0xFFFF8000u) return false;
    id = static_cast<uint16_t>(known->second);
    name = text;
    return true;
  }
  char* end = nullptr;
  // Base 0 reads 0x64 as 100 and a leading zero as octal. Left-over characters, as in "12a",
  // refuse the text, and a number too large for long is held at its limit and so fails the range
  // test.
  const long value = std::strtol(text.c_str(), &end, 0);
  if (*end || value < -32768 || value > 0xFFFF) return false;
  id = static_cast<uint16_t>(value);
  return true;
}

bool EditControlStyle(Editor& e, rc::DialogControlSource& control) {
  // This must come first: LibraryStyle copies the class name and caption into fixed fields without
  // testing their lengths.
  if (const std::string tooLong = CheckFields(control); !tooLong.empty()) {
    MessageBox(e.main, tooLong.c_str(), "Dialog Editor", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // A library class without a style function gets our own dialog, as does a class the library
  // doesn't know.
  const LibraryClass* library = control.classCode ? nullptr : e.library.Find(control.className);
  if (library && library->style) return LibraryStyle(e, *library, control);
  ours = &control;
  const int result = DialogBox(e.instance, "ControlDlg", e.main, ControlDlgProc);
  ours = nullptr;
  // Cancelling and a dialog that could not be created both count as no change.
  return result == 1;
}

}  // namespace dlgedit
