// Per-window data: the extra bytes of the class, the system words and
// longs (style, id, procedure for subclassing), the text through
// WM_SETTEXT/WM_GETTEXT, and window properties.
#include <cstring>

#include "core/wm.h"
#include "platform/kernel.h"

namespace platform::user {
namespace {

template <typename T>
T* ExtraAt(Window* w, int index) {
  // The whole value has to fit: with 4 extra bytes a WORD at index 2 passes (2 + 2 = 4), while one
  // at index 3 is refused (3 + 2 = 5).
  if (!w || index < 0 || static_cast<size_t>(index) + sizeof(T) > w->extra.size()) return nullptr;
  return reinterpret_cast<T*>(w->extra.data() + index);
}

// Changing the frame bits changes where the client area is.
void StyleChanged(Window* w, DWORD oldStyle) {
  constexpr DWORD frameBits = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME;
  const HWND h = w->hwnd;
  if ((oldStyle & WS_VISIBLE) != (w->style & WS_VISIBLE)) {
    // Flipping the bit shows or hides without the usual messages, as the
    // original did; the screen still has to follow.
    const DWORD now = w->style;
    // The old style goes back first so that SetWindowPos finds the visibility still unchanged and
    // really shows or hides the window.
    w->style = oldStyle;
    SetWindowPos(h, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     ((now & WS_VISIBLE) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // SetWindowPos can run window procedures that destroy the window, so the pointer is fetched
    // again before use.
    w = Find(h);
    if (!w) return;
    // Puts back the complete new style, including the other bits that were set aside during the
    // call.
    w->style = now;
  }
  if ((oldStyle & frameBits) != (w->style & frameBits) || (oldStyle & WS_DISABLED) != (w->style & WS_DISABLED))
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace
}  // namespace platform::user

using namespace platform;
using namespace platform::user;

WORD WINAPI GetWindowWord(HWND window, int index) {
  Window* w = Find(window);
  if (!w) return 0;
  // Indexes from 0 up address the class's extra bytes; negative ones name the system words.
  if (index >= 0) {
    WORD* p = ExtraAt<WORD>(w, index);
    return p ? *p : 0;
  }
  switch (index) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(window);
    case GWW_ID: return w->id;
    default: return 0;
  }
}

WORD WINAPI SetWindowWord(HWND window, int index, WORD value) {
  Window* w = Find(window);
  if (!w) return 0;
  // Read before anything is written, because the previous value is the result. An index outside
  // the extra bytes gives 0 and writes nothing.
  const WORD old = GetWindowWord(window, index);
  if (index >= 0) {
    if (WORD* p = ExtraAt<WORD>(w, index)) *p = value;
    return old;
  }
  switch (index) {
    case GWW_HINSTANCE: w->instance = value; break;
    case GWW_ID: w->id = value; break;
    case GWW_HWNDPARENT:
      // Only the owner of a window without WS_CHILD changes here. For a child nothing happens, as
      // moving it in the tree is SetParent's work.
      if (!(w->style & WS_CHILD)) w->owner = value;
      break;
    default: return 0;
  }
  return old;
}

LONG_PTR WINAPI GetWindowLong(HWND window, int index) {
  Window* w = Find(window);
  if (!w) return 0;
  if (index >= 0) {
    LONG* p = ExtraAt<LONG>(w, index);
    return p ? *p : 0;
  }
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    case GWL_HINSTANCE: return w->instance;
    case GWL_HWNDPARENT: return GetParent(window);
    default: return 0;
  }
}

LONG_PTR WINAPI SetWindowLong(HWND window, int index, LONG_PTR value) {
  Window* w = Find(window);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLong(window, index);
  if (index >= 0) {
    // Extra bytes hold a LONG, so the value is converted to that type; GWL_USERDATA keeps the full
    // LONG_PTR.
    if (LONG* p = ExtraAt<LONG>(w, index)) *p = static_cast<LONG>(value);
    return old;
  }
  switch (index) {
    case GWL_WNDPROC:
      // A null procedure is ignored and the current one stays, yet it is still returned as the old
      // value.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_STYLE: {
      const DWORD oldStyle = w->style;
      w->style = static_cast<DWORD>(value);
      // StyleChanged compares the stored new style with the old one, so the field is set first.
      // The window may be gone afterwards; w must not be used after this call.
      StyleChanged(w, oldStyle);
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_ID: w->id = static_cast<WORD>(value); break;
    case GWL_USERDATA: w->userData = value; break;
    // The remaining indexes are handled as words, with the value cut to 16 bits; SetWindowWord
    // returns 0 for those it does not know.
    default: return SetWindowWord(window, index, static_cast<WORD>(value));
  }
  return old;
}

HINSTANCE WINAPI GetWindowInstance(HWND window) { return GetWindowWord(window, GWW_HINSTANCE); }

void WINAPI SetWindowText(HWND window, LPCSTR text) {
  SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int WINAPI GetWindowText(HWND window, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Leaves an empty string in the buffer should the procedure answer without writing to it.
  text[0] = 0;
  return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)),
                                      reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLength(HWND window) { return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0)); }

namespace {

// A name up to 0xFFFF is an atom and is stored as text: 18 becomes "#18". The string "#18"
// therefore finds the same property. Other names compare without regard to case.
bool SamePropName(const std::string& stored, LPCSTR name) {
  if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF)
    return stored == "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return lstrcmpi(stored.c_str(), name) == 0;
}

// Must build atom names in the same form that SamePropName compares, or such a property would
// never be found again.
std::string PropKey(LPCSTR name) {
  if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return name;
}

}  // namespace

BOOL WINAPI SetProp(HWND window, LPCSTR name, HANDLE data) {
  Window* w = Find(window);
  if (!w || !name) return FALSE;
  // Replacing the value in place keeps one entry for a name. Data of 0 is stored as well, but
  // GetProp then returns the same as for a missing property.
  for (auto& [key, value] : w->props) {
    if (SamePropName(key, name)) {
      value = data;
      return TRUE;
    }
  }
  w->props.emplace_back(PropKey(name), data);
  return TRUE;
}

HANDLE WINAPI GetProp(HWND window, LPCSTR name) {
  Window* w = Find(window);
  if (!w || !name) return 0;
  for (auto& [key, value] : w->props)
    if (SamePropName(key, name)) return value;
  return 0;
}

HANDLE WINAPI RemoveProp(HWND window, LPCSTR name) {
  Window* w = Find(window);
  if (!w || !name) return 0;
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (SamePropName(it->first, name)) {
      // The value is saved before the erase, which invalidates the iterator. Only the entry is
      // dropped; whatever the handle refers to is left to the caller.
      const HANDLE data = it->second;
      w->props.erase(it);
      return data;
    }
  }
  return 0;
}
