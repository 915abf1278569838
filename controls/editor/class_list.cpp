// LISTCLASSES and the info functions: the four control classes as a
// resource editor's toolbox shows them, in the records' 16-bit layouts.
#include <algorithm>
#include <cstring>

#include "editor_classes.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/user.h"

namespace velkat10::editor {

namespace {

// Describes the control classes to a dialog editor from one constant table. LISTCLASSES returns a
// block with the class names and the addresses of each class's info, style and flags functions.
// The info functions return a block with one class's toolbox record. Both blocks are zero-filled,
// movable global memory, handed over unlocked, and nothing here frees them once they are returned.
constexpr const char* kRainbow = "@#700#770#070#077#007#707";

// The order must follow ControlClass, because Entry uses the enum value as the index.
const ClassEntry kClasses[] = {
    {ControlClass::Button, "VelBut", "Veltra", 0x8040, 0x8028, 0, "VeltraButton 1", "VelButBM", "VelButCur",
     "VelButtonDlg", FCTLVELBUTSTYLEDLGPROC, VelButInfo, VelButStyle, VelButFlags},
    {ControlClass::Text, "VelText", "Veltratext", 0x8080, 0x8018, 0x7008, kRainbow, "VelTextBM", "VelTextCur",
     "VelTextDlg", FCTLVELTEXTSTYLEDLGPROC, VelTextInfo, VelTextStyle, VelTextFlags},
    {ControlClass::NumEdit, "VelNumEdit", "3600 #2 : 60 1 0 0 7200", 0x8080, 0x8028, 0x0008, "3600 2 : 60 1 0 0 7200",
     "VelNumEditBM", "VelNumEditCur", "VelNumEditDlg", FCTLVELNUMEDITSTYLEDLGPROC, VelNumEditInfo, VelNumEditStyle,
     VelTextFlags},
    {ControlClass::Deco, "VelDeco", kRainbow, 0x8080, 0x8018, 0x7008, kRainbow, "VelDecoBM", "VelDecoCur",
     "VelDecoDlg", FCTLVELDECOSTYLEDLGPROC, VelDecoInfo, VelDecoStyle, VelDecoFlags},
};

// Copies at most the field's width: a text as long as the field (or
// longer) fills it and keeps no terminating zero, as the records have it.
template <size_t N>
void Field(char (&field)[N], const char* text) {
  // No zero is written here; a shorter text ends properly because the blocks come zero-filled from
  // GlobalAlloc.
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

HGLOBAL Info(ControlClass c) {
  const ClassEntry& entry = Entry(c);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EditorClassInfo));
  auto* info = static_cast<EditorClassInfo*>(GlobalLock(block));
  // A failed allocation also gives no pointer when locked, so this one test covers both failures.
  if (!info) {
    GlobalFree(block);
    return 0;
  }
  info->version = EDITOR_INFO_VERSION;
  info->typeCount = 1;
  Field(info->className, entry.name);
  Field(info->title, entry.title);
  EditorControlType& type = info->types[0];
  type.width = entry.width;
  type.height = entry.height;
  type.style = entry.defaultStyle;
  Field(type.description, entry.description);
  // The bitmap and the cursor are loaded on every call, and their handles go out inside the
  // record.
  type.toolboxBitmap = LoadBitmap(ClassInstance(c), entry.bitmap);
  type.dragCursor = LoadCursor(ClassInstance(c), entry.cursor);
  GlobalUnlock(block);
  return block;
}

DWORD Far(auto proc) { return platform::FarCodeAddress(AsFarProc(proc)); }

}  // namespace

// The index is not checked, so c has to be one of the enum's own values.
const ClassEntry& Entry(ControlClass c) { return kClasses[static_cast<int>(c)]; }

HGLOBAL WINAPI VelButInfo(void) { return Info(ControlClass::Button); }
HGLOBAL WINAPI VelTextInfo(void) { return Info(ControlClass::Text); }
HGLOBAL WINAPI VelNumEditInfo(void) { return Info(ControlClass::NumEdit); }
HGLOBAL WINAPI VelDecoInfo(void) { return Info(ControlClass::Deco); }

}  // namespace velkat10::editor

// None of the four arguments is used; the list is the same for every caller, and 0 means that
// there was no memory.
extern "C" HGLOBAL WINAPI LISTCLASSES(LPCSTR, WORD, FARPROC, FARPROC) {
  using namespace velkat10::editor;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EditorClassList));
  auto* list = static_cast<EditorClassList*>(GlobalLock(block));
  if (!list) {
    GlobalFree(block);
    return 0;
  }
  // This count and the loop's limit must both change when the table gains or loses a class.
  list->count = 4;
  for (int i = 0; i < 4; ++i) {
    const ClassEntry& entry = kClasses[i];
    list->classes[i].info = Far(entry.info);
    list->classes[i].style = Far(entry.style);
    list->classes[i].flags = Far(entry.flags);
    Field(list->classes[i].className, entry.name);
  }
  GlobalUnlock(block);
  return block;
}
