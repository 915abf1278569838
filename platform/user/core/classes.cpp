// Window classes: registered per instance (or globally with CS_GLOBALCLASS),
// looked up by name case-insensitively, local classes before global ones.
#include <cstring>

#include "core/wm.h"
#include "core/wm_state.h"
#include "platform/kernel.h"

namespace platform::user {
namespace {

// The atoms given out stay given out for the life of the process; the
// classes go with a fresh window manager.
ATOM& NextAtom() {
  // RegisterClass stops when this reaches 0xFFFF, so atoms never wrap round to 0, its failure
  // result, or repeat.
  static ATOM next = 0xC000;
  return next;
}

// A pointer value this small carries an atom instead of text. Null counts as atom 0, which no
// class has, so SameName can take null without reading through it.
bool IsAtomName(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

bool SameName(const WindowClass& c, LPCSTR name) {
  if (IsAtomName(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  return lstrcmpi(c.name.c_str(), name) == 0;
}

}  // namespace

// Two passes make a local class win over a global one wherever they stand in the list. When
// RegisterStandardClass reports success the whole search runs again, so it must do so only once a
// class that this search can match exists.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  auto& all = Wm().classes;
  for (auto& c : all)
    if (!c->global && c->wc.hInstance == instance && SameName(*c, name)) return c;
  for (auto& c : all)
    if (c->global && SameName(*c, name)) return c;
  // The standard control classes come into being when first asked for.
  if (RegisterStandardClass(name)) return FindClass(name, instance);
  return nullptr;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

ATOM WINAPI RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // The name must be real text: an atom in its place or an empty string is refused.
  if (IsAtomName(wc->lpszClassName) || !*wc->lpszClassName) return 0;
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 0x7FFF || wc->cbWndExtra > 0x7FFF) return 0;
  const bool global = (wc->style & CS_GLOBALCLASS) != 0;
  for (auto& c : Wm().classes) {
    if (!SameName(*c, wc->lpszClassName)) continue;
    // Equal names may coexist only as local classes of different instances. Instances 1 and 2 can
    // both register "Main", but once either asks for CS_GLOBALCLASS the second registration fails.
    if (c->global || global || c->wc.hInstance == wc->hInstance) return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->global = global;
  c->wc = *wc;
  // The caller's string may go away after the call, so only the copy in `name` is kept.
  // GetClassInfo fills this field in again.
  c->wc.lpszClassName = nullptr;
  // A menu given by text is copied for the same reason; one given by number stays in the pointer
  // field, as there is no string to keep.
  if (wc->lpszMenuName && !IsAtomName(wc->lpszMenuName)) {
    c->menuName = wc->lpszMenuName;
    c->wc.lpszMenuName = nullptr;
  }
  c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  ATOM& next = NextAtom();
  // Leaves before the class joins the list, so a failed registration changes nothing. The last
  // atom given out is 0xFFFE.
  if (next == 0xFFFF) return 0;
  c->atom = next++;
  Wm().classes.push_back(c);
  return c->atom;
}

// A local class can be removed only under its own instance, a global one under any. While windows
// of the class are counted the call fails and the class stays.
BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance) {
  auto& all = Wm().classes;
  for (auto it = all.begin(); it != all.end(); ++it) {
    WindowClass& c = **it;
    if (!SameName(c, className) || (!c.global && c.wc.hInstance != instance)) continue;
    if (c.windows > 0) return FALSE;
    all.erase(it);
    return TRUE;
  }
  return FALSE;
}

// The lookup may register a standard control class as a side effect, even when `wc` is null.
BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  auto c = FindClass(className, instance);
  if (!c || !wc) return FALSE;
  *wc = c->wc;
  wc->lpszClassName = className;
  // This points into the class's own string, so the caller may use it only while the class exists
  // and must not free it.
  if (!c->menuName.empty()) wc->lpszMenuName = c->menuName.c_str();
  return TRUE;
}

// A long name is cut to size - 1 characters, and the result is the length actually copied.
int WINAPI GetClassName(HWND window, LPSTR name, int size) {
  Window* w = Find(window);
  if (!w || !w->cls || !name || size <= 0) return 0;
  lstrcpyn(name, w->cls->name.c_str(), size);
  return lstrlen(name);
}

namespace {

WindowClass* ClassOf(HWND window) {
  Window* w = Find(window);
  return w && w->cls ? w->cls.get() : nullptr;
}

// Gives a pointer to a T inside the extra bytes only if all of it fits: with 4 bytes, a WORD at
// index 2 passes and at 3 fails. On failure `out` is left unset, so callers must test the result
// first.
template <typename T>
bool ExtraAt(std::vector<BYTE>& extra, int index, T** out) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > extra.size()) return false;
  *out = reinterpret_cast<T*>(extra.data() + index);
  return true;
}

}  // namespace

// Indexes from zero up are byte offsets into the class's extra bytes; negative ones select a field
// of the class.
WORD WINAPI GetClassWord(HWND window, int index) {
  WindowClass* c = ClassOf(window);
  if (!c) return 0;
  if (index >= 0) {
    WORD* p;
    return ExtraAt(c->extra, index, &p) ? *p : 0;
  }
  switch (index) {
    case GCW_HBRBACKGROUND: return c->wc.hbrBackground;
    case GCW_HCURSOR: return c->wc.hCursor;
    case GCW_HICON: return c->wc.hIcon;
    case GCW_HMODULE: return c->wc.hInstance;
    case GCW_CBWNDEXTRA: return static_cast<WORD>(c->wc.cbWndExtra);
    case GCW_CBCLSEXTRA: return static_cast<WORD>(c->wc.cbClsExtra);
    case GCW_STYLE: return c->wc.style;
    case GCW_ATOM: return c->atom;
    default: return 0;
  }
}

WORD WINAPI SetClassWord(HWND window, int index, WORD value) {
  WindowClass* c = ClassOf(window);
  if (!c) return 0;
  // Read before the write, because the caller gets the previous value. An offset outside the extra
  // bytes gives 0 and writes nothing.
  WORD old = GetClassWord(window, index);
  if (index >= 0) {
    WORD* p;
    if (ExtraAt(c->extra, index, &p)) *p = value;
    return old;
  }
  switch (index) {
    case GCW_HBRBACKGROUND: c->wc.hbrBackground = value; break;
    case GCW_HCURSOR: c->wc.hCursor = value; break;
    case GCW_HICON: c->wc.hIcon = value; break;
    // `global` was settled in RegisterClass and does not follow a later change of CS_GLOBALCLASS
    // here.
    case GCW_STYLE: c->wc.style = value; break;
    // The atom, the instance and the two extra sizes can be read but not set; trying returns 0,
    // not the present value.
    default: return 0;
  }
  return old;
}

LONG_PTR WINAPI GetClassLong(HWND window, int index) {
  WindowClass* c = ClassOf(window);
  if (!c) return 0;
  if (index == GCL_WNDPROC) return reinterpret_cast<LONG_PTR>(c->wc.lpfnWndProc);
  // Text menu names live in `menuName`; when that is empty, the pointer field holds the menu's
  // number or null.
  if (index == GCL_MENUNAME) return reinterpret_cast<LONG_PTR>(c->menuName.empty() ? c->wc.lpszMenuName : c->menuName.c_str());
  if (index >= 0) {
    LONG* p;
    return ExtraAt(c->extra, index, &p) ? *p : 0;
  }
  return GetClassWord(window, index);
}

LONG_PTR WINAPI SetClassLong(HWND window, int index, LONG_PTR value) {
  WindowClass* c = ClassOf(window);
  if (!c) return 0;
  const LONG_PTR old = GetClassLong(window, index);
  if (index == GCL_WNDPROC) {
    // The procedure belongs to the class, not to the window that was used to reach it.
    c->wc.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
  } else if (index >= 0) {
    LONG* p;
    if (ExtraAt(c->extra, index, &p)) *p = static_cast<LONG>(value);
  } else {
    SetClassWord(window, index, static_cast<WORD>(value));
  }
  return old;
}
