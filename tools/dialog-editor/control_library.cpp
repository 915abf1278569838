/*
 * Loads the control library and copies what it tells of its classes into classes_, which Find and
 * Flags then search. The class list and the info records come in global memory blocks, read under
 * a lock and freed here, while the library's own style and flags functions are kept as pointers.
 * Load has to succeed before the other methods are of use.
 */
#include "control_library.h"

#include <strings.h>

#include "platform/kernel.h"
#include "platform/module.h"

namespace dlgedit {
namespace {

template <class Proc>
Proc ProcAt(DWORD address) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(platform::ProcAtFarCode(address)));
}

// The exports are fetched by number: MAKEINTRESOURCE carries the ordinal in place of a name.
template <class Proc>
Proc Export(HINSTANCE module, int ordinal) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCE(ordinal))));
}

constexpr int kListClasses = 36;
constexpr int kRegisterAll = 16;

}  // namespace

bool ControlLibrary::Load(std::string& error, const char* file) {
  module_ = LoadLibrary(file);
  // LoadLibrary reports failure by a value below HINSTANCE_ERROR, not by zero alone. The member is
  // set back to 0 so that no error code is kept as a module.
  if (module_ < HINSTANCE_ERROR) {
    error = std::string("cannot load the control library ") + file + ": " + platform::LastLoadError();
    module_ = 0;
    return false;
  }
  using ListClasses = HGLOBAL(WINAPI*)(LPCSTR, WORD, FARPROC, FARPROC);
  const auto list = Export<ListClasses>(module_, kListClasses);
  const HGLOBAL listBlock = list ? list("MORVELO-DLGEDIT", 0x0300, nullptr, nullptr) : 0;
  const auto* classList = static_cast<const EditorClassList*>(GlobalLock(listBlock));
  if (!classList) {
    error = "the control library VELKAT10.DLL lists no classes";
    return false;
  }
  // At most four entries are read, whatever count the block gives.
  for (int i = 0; i < classList->count && i < 4; ++i) {
    const EditorClassEntry& entry = classList->classes[i];
    LibraryClass c;
    c.name = FieldText(entry.className);
    c.style = ProcAt<EditorStyleProc>(entry.style);
    c.flags = ProcAt<EditorFlagsProc>(entry.flags);
    const auto info = ProcAt<EditorInfoProc>(entry.info);
    const HGLOBAL infoBlock = info ? info() : 0;
    // A class without an info record is still listed, with the empty title and zero size it starts
    // with.
    if (const auto* record = static_cast<const EditorClassInfo*>(GlobalLock(infoBlock))) {
      c.title = FieldText(record->title);
      const EditorControlType& type = record->types[0];
      c.width = type.width;
      c.height = type.height;
      c.defaultStyle = type.style;
      c.description = FieldText(type.description);
      c.bitmap = type.toolboxBitmap;
      c.cursor = type.dragCursor;
      GlobalUnlock(infoBlock);
    }
    // The blocks are ours to free.
    if (infoBlock) GlobalFree(infoBlock);
    classes_.push_back(std::move(c));
  }
  // The block is released after the loop because classList and entry point into it; the names were
  // copied into strings.
  GlobalUnlock(listBlock);
  GlobalFree(listBlock);
  return true;
}

void ControlLibrary::RegisterClasses(HINSTANCE instance) const {
  using RegisterAll = BOOL(WINAPI*)(HINSTANCE);
  if (const auto registerAll = Export<RegisterAll>(module_, kRegisterAll)) registerAll(instance);
}

const LibraryClass* ControlLibrary::Find(const std::string& className) const {
  for (const LibraryClass& c : classes_)
    if (strcasecmp(c.name.c_str(), className.c_str()) == 0) return &c;
  return nullptr;
}

// No value means an unknown class or one without a flags function. An empty string is a real
// answer: the class is the library's.
std::optional<std::string> ControlLibrary::Flags(const std::string& className, DWORD style) const {
  const LibraryClass* c = Find(className);
  if (!c || !c->flags) return std::nullopt;
  char text[256] = "";
  c->flags(style, text, sizeof text);
  return std::string(text);
}

}  // namespace dlgedit
