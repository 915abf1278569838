// Moving, sizing and restacking windows, and repainting what that exposes.
// Without backing stores a moved window repaints whole; what it uncovers is
// invalidated in the windows below.
#include "core/wm.h"
#include "input/input.h"
#include "nonclient/nonclient.h"

namespace platform::user {

// Turns a requested rectangle, stacking place and visibility into window state, then repaints and
// notifies. SetWindowPos works out the full rectangle from the flags and hands it to
// ApplyWindowPos, which ResizeDesktop also calls with a rectangle of its own. MoveWindow and
// BringWindowToTop are SetWindowPos with fixed flags. A delivered message runs the window
// procedure at once and may destroy the window, so code that still needs the window afterwards
// looks it up again by handle.
WPARAM SizeKind(const Window* w) {
  if (IsMinimized(w)) return SIZE_MINIMIZED;
  if (IsMaximized(w)) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

// Sends the size first and the position second, the reverse of ApplyWindowPos. The position is the
// client origin, the window's corner plus the client offset inside it.
void SendSizeAndMove(Window* w, WPARAM kind) {
  const HWND h = w->hwnd;
  const int cw = w->client.right - w->client.left;
  const int ch = w->client.bottom - w->client.top;
  Deliver(h, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)));
  if (!(w = Find(h))) return;
  Deliver(h, WM_MOVE, 0, PointParam(w->rect.left + w->client.left, w->rect.top + w->client.top));
}

// Fills in defaults, then lets the window procedure rewrite them in place, so the caller gets
// whatever the procedure left. With an area of 640 by 480 at 0,0 and a frame of 4, the maximized
// size is 648 by 488 at -4,-4, which puts the frame just outside the area.
MINMAXINFO QueryMinMax(Window* w) {
  const RECT screen = ScreenBounds();
  RECT area = screen;
  // A child is measured against its parent's client area, in coordinates that start at 0,0. If the
  // parent is not found, the screen stays as the area.
  if (!IsTopLevel(w)) {
    Window* p = Find(w->parent);
    if (p) area = RECT{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  }
  int f = 0;
  if (w->style & WS_THICKFRAME) f = GetSystemMetrics(SM_CXFRAME);
  else if ((w->style & WS_CAPTION) || (w->style & WS_BORDER)) f = LayoutNonClient(w).frameWidth;
  MINMAXINFO mm{};
  mm.ptMaxSize = POINT{area.right - area.left + 2 * f, area.bottom - area.top + 2 * f};
  mm.ptMaxPosition = POINT{area.left - f, area.top - f};
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mm.ptMaxTrackSize = POINT{std::max(mm.ptMaxSize.x, screen.right + 2 * f), std::max(mm.ptMaxSize.y, screen.bottom + 2 * f)};
  Deliver(w->hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  return mm;
}

// Applies a new rectangle, stacking and visibility, repaints and notifies.
BOOL ApplyWindowPos(HWND hwnd, HWND insertAfter, RECT rect, UINT flags) {
  Window* w = Find(hwnd);
  if (!w || w->parent == 0) return FALSE;
  // The old visibility, area and rectangles must be taken before anything changes, since every
  // later comparison rests on them.
  const bool wasShown = IsShown(w);
  const Region oldArea = wasShown ? VisibleRegion(w, false, false) : Region();
  const RECT oldRect = w->rect;
  const RECT oldClient = w->client;
  bool zChanged = false;
  if (!(flags & SWP_NOZORDER)) {
    // Placing a window may leave the order as it was, so the sibling lists are compared to learn
    // whether anything really changed.
    const std::vector<HWND> before = Siblings(w);
    PlaceInZOrder(w, insertAfter);
    zChanged = before != Siblings(w);
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  // Hiding comes after showing, so a call with both flags leaves the window hidden.
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  w->rect = rect;
  UpdateClientRect(w);
  const bool moved = rect.left != oldRect.left || rect.top != oldRect.top;
  const bool sized = rect.right - rect.left != oldRect.right - oldRect.left ||
                     rect.bottom - rect.top != oldRect.bottom - oldRect.top;
  const bool clientSized = w->client.right - w->client.left != oldClient.right - oldClient.left ||
                           w->client.bottom - w->client.top != oldClient.bottom - oldClient.top;
  // The sums are compared, not the window corners: a corner going from 10 to 12 while the client
  // offset goes from 4 to 2 leaves the client at 14, and no WM_MOVE is due.
  const bool clientMoved = rect.left + w->client.left != oldRect.left + oldClient.left ||
                           rect.top + w->client.top != oldRect.top + oldClient.top;
  const bool shown = IsShown(w);
  if (!(flags & SWP_NOREDRAW)) {
    const Region newArea = shown ? VisibleRegion(w, false, false) : Region();
    if (shown) {
      if (moved || sized || !wasShown || (flags & SWP_FRAMECHANGED) || clientSized)
        InvalidateWhole(w, true);
      else if (zChanged)
        InvalidateScreenArea(newArea.Subtract(oldArea));
    }
    // A window that moves from columns 0-100 to 30-130 exposes columns 0-30. A hidden window has
    // an empty new area, so all it showed is exposed.
    const Region exposed = oldArea.Subtract(newArea);
    if (!exposed.Empty()) InvalidateScreenArea(exposed);
  }
  if (wasShown && !(w->style & WS_VISIBLE)) {
    MoveFocusOutOf(w);
    if (!(w = Find(hwnd))) return TRUE;
    if (IsTopLevel(w) && ActiveWindow() == hwnd) ActivateOther(w);
    if (!(w = Find(hwnd))) return TRUE;
  }
  if (!w->destroying) {
    // As the original's WM_WINDOWPOSCHANGED did: the move first, then the size.
    if (clientMoved) {
      Deliver(hwnd, WM_MOVE, 0, PointParam(w->rect.left + w->client.left, w->rect.top + w->client.top));
      if (!(w = Find(hwnd))) return TRUE;
    }
    // Whether to send was decided earlier, but the size is read now, so a change made by the
    // WM_MOVE handler is reported correctly.
    if (clientSized) {
      const int cw = w->client.right - w->client.left;
      const int ch = w->client.bottom - w->client.top;
      Deliver(hwnd, WM_SIZE, SizeKind(w), MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)));
      if (!(w = Find(hwnd))) return TRUE;
    }
  }
  if (IsTopLevel(w) && shown && !(flags & SWP_NOACTIVATE) && !w->system &&
      ((flags & SWP_SHOWWINDOW) || !(flags & SWP_NOZORDER)) && IsEnabledChain(w))
    ActivateWindow(hwnd, WA_ACTIVE);
  return TRUE;
}

void ResizeDesktop() {
  Window& d = Desktop();
  d.rect = ScreenBounds();
  d.client = d.rect;
  d.update = Region(d.rect);
  // A copy, because the messages sent in the loop may create, destroy or restack top-level
  // windows.
  const std::vector<HWND> tops = d.children;
  for (HWND h : tops) {
    Window* w = Find(h);
    if (!w || !IsMaximized(w)) continue;
    const MINMAXINFO mm = QueryMinMax(w);
    ApplyWindowPos(h, 0, RECT{mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
                              mm.ptMaxPosition.y + mm.ptMaxSize.y},
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateScreenArea(Region(d.rect));
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* w = Find(window);
  if (w && w->remote) return RemoteSetWindowPos(w, insertAfter, x, y, width, height, flags);
  if (!w || w->parent == 0) return FALSE;
  RECT r = w->rect;
  // The move keeps the size, and the new size is then measured from the moved corner. A window at
  // 10,10 to 110,60 moved to 50,50 with SWP_NOSIZE ends at 150,100.
  if (!(flags & SWP_NOMOVE)) r = Offset(r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(0, width);
    r.bottom = r.top + std::max(0, height);
  }
  return ApplyWindowPos(window, insertAfter, r, flags);
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }
