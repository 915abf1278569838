// The handle table of windows and the desktop at the root of the tree.
// Handles go round the 16-bit space so a stale one stays invalid for long.
#include <vector>

#include "core/wm.h"
#include "core/wm_state.h"

namespace platform::user {
namespace {

constexpr HWND kFirstHandle = kFirstWindowHandle;
constexpr HWND kLastHandle = kLastWindowHandle;

// The desktop paints without BeginPaint, so it takes and clears its own update region; left in
// place, the region would keep asking for WM_PAINT. The region passes as a screen area unconverted
// because DesktopHandle gives the desktop the screen's rectangle.
LRESULT CALLBACK DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    if (Window* w = Find(hwnd)) {
      Region area = w->update;
      w->update = Region();
      w->erase = false;
      PaintDesktop(area);
    }
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using Table = WindowSlots;
Table& TheTable() { return Wm().windows; }

// Windows taken out of the table live on while a procedure runs (callers
// up the stack may still read them); they outlive a fresh start too.
struct Retired {
  std::vector<std::unique_ptr<Window>> windows;
  // Counts the CallProcedure calls now on the stack. Retired windows may be freed only while it is
  // 0.
  int depth = 0;
};

Retired& TheRetired() {
  static Retired retired;
  return retired;
}

}  // namespace

Window* Find(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  const auto* slot = TheTable().Slot(hwnd);
  return slot ? slot->get() : nullptr;
}

Window* AllocateWindow() {
  Table& t = TheTable();
  // One full round covers 0xFFEF - 0x0010 + 1 = 65504 handles, so null means that every handle is
  // in use. The counter moves on even past taken slots, so a freed handle waits for the next
  // round.
  for (int tries = 0; tries < kLastHandle - kFirstHandle + 1; ++tries) {
    const HWND h = t.next;
    t.next = t.next >= kLastHandle ? kFirstHandle : static_cast<HWND>(t.next + 1);
    if (auto& slot = t.MakeSlot(h); !slot) {
      slot = std::make_unique<Window>();
      slot->hwnd = h;
      MarkWindowAlive(h, true);
      return slot.get();
    }
  }
  return nullptr;
}

void FreeWindow(HWND hwnd) {
  Table& t = TheTable();
  auto* slot = t.Slot(hwnd);
  if (!slot || !*slot) return;
  MarkWindowAlive(hwnd, false);
  // Moving the pointer out empties the slot, so Find fails at once while pointers held up the
  // stack stay valid. The tree is not touched here.
  TheRetired().windows.push_back(std::move(*slot));
  if (hwnd == t.desktop) t.desktop = 0;
}

void CollectGarbage() {
  Retired& r = TheRetired();
  if (r.depth == 0) r.windows.clear();
}

int DispatchDepth() { return TheRetired().depth; }

struct DepthGuard {
  DepthGuard() { ++TheRetired().depth; }
  ~DepthGuard() { --TheRetired().depth; }
};

LRESULT CallProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DepthGuard guard;
  return proc(hwnd, message, wParam, lParam);
}

HWND DesktopHandle() {
  Table& t = TheTable();
  if (t.desktop == 0) {
    Window* w = AllocateWindow();
    w->system = true;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->proc = DesktopProc;
    w->text = "Desktop";
    const RECT screen = ScreenBounds();
    w->rect = screen;
    w->client = screen;
    w->update = Region(screen);
    t.desktop = w->hwnd;
  }
  return t.desktop;
}

Window& Desktop() { return *Find(DesktopHandle()); }

bool DesktopExists() { return TheTable().desktop != 0; }

// Reads the stored handle, since DesktopHandle would create a desktop just for the question. The
// test against 0 keeps the desktop itself out, also when none is recorded.
bool IsTopLevel(const Window* w) { return w && w->parent != 0 && w->parent == TheTable().desktop; }

Window* TopLevelOf(Window* w) {
  while (w && w->parent && !IsTopLevel(w)) w = Find(w->parent);
  return IsTopLevel(w) ? w : nullptr;
}

std::vector<HWND>& Siblings(Window* w) {
  // One empty list shared by all windows without a parent; callers must not add to it.
  static std::vector<HWND> none;
  Window* p = w ? Find(w->parent) : nullptr;
  return p ? p->children : none;
}

void ForEachWindow(Window* root, const std::function<void(Window*)>& visit) {
  if (!root) return;
  const HWND h = root->hwnd;
  visit(root);
  // The visit may destroy the window or change its children, so it is looked up again and a copy
  // of the list is walked. Children destroyed meanwhile are skipped.
  Window* again = Find(h);
  if (!again) return;
  const std::vector<HWND> children = again->children;
  for (HWND c : children)
    if (Window* child = Find(c)) ForEachWindow(child, visit);
}

void RetireAllWindows() {
  Table& t = TheTable();
  for (auto& page : t.pages) {
    if (!page) continue;
    for (auto& slot : *page) {
      if (slot) {
        MarkWindowAlive(slot->hwnd, false);
        TheRetired().windows.push_back(std::move(slot));
      }
    }
  }
  t.desktop = 0;
  // Handles start over here, so an old handle may soon name a new window.
  t.next = kFirstHandle;
  CollectGarbage();
}

}  // namespace platform::user

namespace platform {

bool IsSystemWindow(HWND window) {
  const user::Window* w = user::Find(window);
  return w && w->system;
}

}  // namespace platform
