// Where windows are: rectangles in parent, screen and client coordinates,
// and the conversions between them.
#include "core/wm.h"
#include "nonclient/nonclient.h"

namespace platform::user {

// Works together with ClientOrigin: a child's `rect` is relative to its parent's client area, so
// the parent's client origin is added, and that origin in turn asks for the parent's own
// ScreenRect, up the chain.
RECT ScreenRect(const Window* w) {
  if (!w) return RECT{0, 0, 0, 0};
  RECT r = w->rect;
  const Window* p = Find(w->parent);
  // The desktop and the windows directly on it already hold screen coordinates, so they are
  // returned unshifted, as is a window whose parent is not found.
  if (p && p->parent != 0) {
    const POINT o = ClientOrigin(p);
    r = Offset(r, o.x, o.y);
  }
  return r;
}

// `client` is relative to the window's own top-left corner. A top-level window at (100,50) with
// client.left 4 and client.top 23 has its client origin at (104,73), so a child with rect.left 10
// starts at screen x 114.
POINT ClientOrigin(const Window* w) {
  if (!w) return POINT{0, 0};
  if (w->parent == 0) return POINT{w->client.left, w->client.top};  // the desktop
  const RECT r = ScreenRect(w);
  return POINT{r.left + w->client.left, r.top + w->client.top};
}

RECT ScreenClientRect(const Window* w) {
  if (!w) return RECT{0, 0, 0, 0};
  const POINT o = ClientOrigin(w);
  return RECT{o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
}

// Every window up to the desktop must have WS_VISIBLE. The answer is true only when the walk
// reaches the window without a parent; a null window or a parent that is not found gives false.
bool IsShown(const Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (w->parent == 0) return true;
    const Window* p = Find(w->parent);
    // A minimized ancestor hides its children, but the minimized window itself still counts as
    // shown, which lets its icon be painted.
    if (p && p->parent != 0 && IsMinimized(p)) return false;
    w = p;
  }
  return false;
}

// Looks for WS_DISABLED from the window up to and including its top-level window, and stops there.
// The desktop counts as enabled; a null window or a broken parent chain does not.
bool IsEnabledChain(const Window* w) {
  while (w && w->parent != 0) {
    if (w->style & WS_DISABLED) return false;
    if (IsTopLevel(w)) return true;
    w = Find(w->parent);
  }
  return w != nullptr;
}

bool IsMinimized(const Window* w) { return w && (w->style & WS_MINIMIZE); }
bool IsMaximized(const Window* w) { return w && (w->style & WS_MAXIMIZE); }

// The desktop keeps its client rectangle as it is; for any other window the cached `client` is
// replaced by what the non-client layout gives now.
void UpdateClientRect(Window* w) {
  if (!w || w->parent == 0) return;
  w->client = LayoutNonClient(w).client;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

void WINAPI GetWindowRect(HWND window, RECT* rect) {
  if (!rect) return;
  Window* w = Find(window);
  *rect = w ? ScreenRect(w) : RECT{0, 0, 0, 0};
}

void WINAPI GetClientRect(HWND window, RECT* rect) {
  if (!rect) return;
  Window* w = Find(window);
  *rect = w ? RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top} : RECT{0, 0, 0, 0};
}

void WINAPI ClientToScreen(HWND window, POINT* point) {
  Window* w = Find(window);
  if (!w || !point) return;
  const POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
}

void WINAPI ScreenToClient(HWND window, POINT* point) {
  Window* w = Find(window);
  if (!w || !point) return;
  const POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
}

// A handle that finds no window leaves its origin at (0,0), so 0 stands for screen coordinates.
// From a client origin of (104,73) to the screen, point (5,5) becomes (109,78).
void WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  if (!points) return;
  POINT a{0, 0}, b{0, 0};
  if (Window* w = Find(from)) a = ClientOrigin(w);
  if (Window* w = Find(to)) b = ClientOrigin(w);
  for (UINT i = 0; i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
}

void WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return;
  // Lay out a probe window of a known size and add what it takes around
  // its client area.
  Window probe;
  // The minimized and maximized bits are dropped so that the probe is measured with the frame of a
  // window in its normal state.
  probe.style = style & ~(WS_MINIMIZE | WS_MAXIMIZE);
  probe.exStyle = exStyle;
  probe.menu = menu ? 1 : 0;
  probe.rect = RECT{0, 0, 1000, 1000};
  const RECT c = LayoutNonClient(&probe).client;
  // The gap between the probe's edge and its client area is the frame on that side. A probe client
  // of {4,23,996,996} widens the rectangle by 4 on the left, right and bottom and by 23 on top.
  rect->left -= c.left;
  rect->top -= c.top;
  rect->right += 1000 - c.right;
  rect->bottom += 1000 - c.bottom;
}

void WINAPI AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { AdjustWindowRectEx(rect, style, menu, 0); }

// ---- Rectangles -------------------------------------------------------------

void WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect) *rect = RECT{left, top, right, bottom};
}
void WINAPI SetRectEmpty(RECT* rect) {
  if (rect) *rect = RECT{0, 0, 0, 0};
}
void WINAPI CopyRect(RECT* dest, const RECT* src) {
  if (dest && src) *dest = *src;
}
BOOL WINAPI IsRectEmpty(const RECT* rect) { return !rect || Empty(*rect); }
BOOL WINAPI PtInRect(const RECT* rect, POINT point) { return rect && Inside(*rect, point); }
void WINAPI OffsetRect(RECT* rect, int dx, int dy) {
  if (rect) *rect = Offset(*rect, dx, dy);
}
void WINAPI InflateRect(RECT* rect, int dx, int dy) {
  if (rect) *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
}
BOOL WINAPI IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  *dest = Intersection(*a, *b);
  return !Empty(*dest);
}
BOOL WINAPI UnionRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // An empty input is left out, so its coordinates cannot stretch the result; two empty ones give
  // an all-zero rectangle.
  if (Empty(*a)) {
    *dest = Empty(*b) ? RECT{0, 0, 0, 0} : *b;
  } else if (Empty(*b)) {
    *dest = *a;
  } else {
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  }
  return !Empty(*dest);
}
BOOL WINAPI SubtractRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  *dest = *a;
  // Taking {6,0,20,10} from {0,0,10,10} overlaps in {6,0,10,10}, which has the full height and
  // touches the right edge, so the right side moves to 6. Taking {3,0,6,10} touches neither side
  // and changes nothing.
  const RECT i = Intersection(*a, *b);
  if (Empty(i)) return !Empty(*dest);
  // Only a cut that leaves a rectangle changes the result, as the original.
  if (i.top == a->top && i.bottom == a->bottom) {
    if (i.left == a->left) dest->left = i.right;
    else if (i.right == a->right) dest->right = i.left;
  } else if (i.left == a->left && i.right == a->right) {
    if (i.top == a->top) dest->top = i.bottom;
    else if (i.bottom == a->bottom) dest->bottom = i.top;
  }
  // When `b` covers all of `a`, the left side has moved onto the right one; the result is zeroed
  // and the call returns FALSE.
  if (Empty(*dest)) *dest = RECT{0, 0, 0, 0};
  return !Empty(*dest);
}
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
