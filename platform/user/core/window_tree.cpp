// Questions about the window tree: relations, lookups by class and title,
// and which window is at a point.
#include <algorithm>
#include <vector>

#include "core/wm.h"
#include "platform/kernel.h"

namespace platform::user {

// The deepest shown window under a screen point, for mouse input: disabled
// windows are found too (the caller decides what a click on them does).
// Windows in `passed` are looked through, to what lies behind them.
Window* DeepestWindowAt(POINT p, const std::vector<HWND>& passed) {
  auto through = [&](HWND h) { return std::find(passed.begin(), passed.end(), h) != passed.end(); };
  Window* at = nullptr;
  // Children are listed front to back, so the first hit is the topmost window.
  for (HWND h : Desktop().children) {
    Window* t = Find(h);
    if (t && (t->style & WS_VISIBLE) && !t->destroying && !through(h) && Inside(ScreenRect(t), p)) {
      at = t;
      break;
    }
  }
  // Goes down one level per turn. A point on the frame, outside the client area, stays with the
  // window itself, and a minimized window's children are not considered.
  while (at && !IsMinimized(at)) {
    if (!Inside(ScreenClientRect(at), p)) break;
    Window* next = nullptr;
    for (HWND h : at->children) {
      Window* c = Find(h);
      if (c && (c->style & WS_VISIBLE) && !through(h) && Inside(ScreenRect(c), p)) {
        next = c;
        break;
      }
    }
    if (!next) break;
    at = next;
  }
  return at;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// System windows such as the desktop have table entries that Find returns, but programs are told
// they do not exist.
BOOL WINAPI IsWindow(HWND window) {
  Window* w = Find(window);
  return w != nullptr && !w->system;
}

BOOL WINAPI IsChild(HWND parent, HWND window) {
  Window* w = Find(window);
  // The climb ends at the first window without WS_CHILD, so an owned popup is no child of its
  // owner. The guard bounds the walk at 1000 levels.
  for (int guard = 0; w && (w->style & WS_CHILD) && guard < 1000; ++guard) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

BOOL WINAPI IsWindowVisible(HWND window) { return IsShown(Find(window)); }

HWND WINAPI GetDesktopWindow() { return DesktopHandle(); }

HWND WINAPI GetParent(HWND window) {
  Window* w = Find(window);
  if (!w) return 0;
  // The parent field of a top-level window holds the desktop, which is not reported; its owner is
  // returned instead, 0 if it has none.
  if (w->style & WS_CHILD) return w->parent;
  return w->owner;
}

HWND WINAPI SetParent(HWND child, HWND parent) {
  Window* w = Find(child);
  if (!w || !(w->style & WS_CHILD)) return 0;
  Window* p = parent ? Find(parent) : &Desktop();
  // Refuses the window itself and its own descendants as the new parent, which would cut a loop
  // out of the tree.
  if (!p || p == w || IsChild(child, parent)) return 0;
  const HWND old = w->parent;
  const bool shown = IsShown(w);
  // The area must be taken before the move, since it is worked out from the window's present place
  // in the tree. It is repainted afterwards to show what the window had covered.
  const Region area = shown ? VisibleRegion(w, false, false) : Region();
  // Siblings finds the list through w->parent, so this has to come before the parent changes.
  std::erase(Siblings(w), child);
  w->parent = p->hwnd;
  // The window lands in front of its new siblings. Its rect is kept as it is and now counts from
  // the new parent's client area.
  p->children.insert(p->children.begin(), child);
  if (!area.Empty()) InvalidateScreenArea(area);
  if (IsShown(w)) InvalidateWhole(w, true);
  return old;
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
  Window* w = Find(window);
  if (!w) return 0;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? 0 : w->owner;
  const std::vector<HWND>& list = Siblings(w);
  auto it = std::find(list.begin(), list.end(), window);
  // The desktop and windows not linked into the tree are in no sibling list, so they have no
  // neighbours.
  if (it == list.end()) return 0;
  switch (relation) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 == list.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == list.begin() ? 0 : *(it - 1);
    default: return 0;
  }
}

HWND WINAPI GetTopWindow(HWND parent) {
  Window* p = parent ? Find(parent) : &Desktop();
  if (!p) return 0;
  for (HWND h : p->children) {
    Window* w = Find(h);
    if (w && !w->system) return h;
  }
  return 0;
}

HWND WINAPI GetNextWindow(HWND window, UINT relation) { return GetWindow(window, relation); }

HWND WINAPI FindWindow(LPCSTR className, LPCSTR title) {
  // A second copy looks for the first before it has a screen of its own.
  if (!DesktopExists()) return FindRemoteWindow(className, title);
  for (HWND h : Desktop().children) {
    Window* w = Find(h);
    if (!w || w->system || w->destroying) continue;
    if (className && w->cls) {
      // A value up to 0xFFFF is a class atom, not a pointer, and must not be read as a string.
      // Class names compare without regard to case, titles exactly.
      const bool atom = reinterpret_cast<uintptr_t>(className) <= 0xFFFF;
      if (atom ? w->cls->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))
               : lstrcmpi(w->cls->name.c_str(), className) != 0)
        continue;
    }
    if (title && lstrcmp(w->text.c_str(), title) != 0) continue;
    return h;
  }
  return FindRemoteWindow(className, title);
}

HWND WINAPI WindowFromPoint(POINT point) {
  Window* w = DeepestWindowAt(point);
  return w && !w->system ? w->hwnd : 0;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  Window* p = Find(parent);
  if (!p) return 0;
  // The point and the children's rectangles are in client coordinates, so the client rectangle is
  // shifted to start at 0: left 4 and right 204 give 0 to 200.
  const RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!Inside(client, point)) return 0;
  for (HWND h : p->children) {
    Window* c = Find(h);
    // Only direct children are tested, and hidden or disabled ones count too.
    if (c && Inside(c->rect, point)) return h;
  }
  return parent;
}

HWND WINAPI GetLastActivePopup(HWND owner) {
  Window* w = Find(owner);
  if (!w) return 0;
  Window* popup = Find(w->lastActivePopup);
  // The remembered handle may be out of date, so the popup must still belong to this owner and be
  // visible and enabled.
  if (popup && popup->owner == owner && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED))
    return popup->hwnd;
  return owner;
}

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // A copy, because the callback may create, destroy or reorder windows.
  const std::vector<HWND> tops = Desktop().children;
  for (HWND h : tops) {
    Window* w = Find(h);
    if (!w || w->system) continue;
    if (!proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* p = Find(parent);
  if (!p || !proc) return FALSE;
  const std::vector<HWND> children = p->children;
  for (HWND h : children) {
    if (!Find(h)) continue;
    if (!proc(h, lParam)) return FALSE;
    // The callback may have destroyed the window. Without the second lookup, the recursive call
    // would return FALSE for it and end the whole enumeration, as a FALSE from the callback does
    // at every depth.
    if (Find(h) && !EnumChildWindows(h, proc, lParam)) return FALSE;
  }
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND parent, int id) {
  Window* p = Find(parent);
  if (!p) return 0;
  for (HWND h : p->children) {
    Window* c = Find(h);
    // Ids are compared as 16-bit words, so -1 finds a child whose id is 0xFFFF.
    if (c && c->id == static_cast<WORD>(id)) return h;
  }
  return 0;
}

int WINAPI GetDlgCtrlID(HWND window) {
  Window* w = Find(window);
  return w && (w->style & WS_CHILD) ? w->id : 0;
}
