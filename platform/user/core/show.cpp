// ShowWindow and the three states of a window: normal, maximized (filling
// its parent, the frame just outside it) and minimized (an icon along the
// bottom of the screen).
#include "core/wm.h"
#include "input/input.h"

namespace platform::user {

namespace {

RECT MaximizedRect(Window* w) {
  const MINMAXINFO mm = QueryMinMax(w);
  return RECT{mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
              mm.ptMaxPosition.y + mm.ptMaxSize.y};
}

// Icons sit in slots of the icon spacing along the bottom of the screen,
// the first free one from the left.
RECT IconRect(Window* w) {
  const int sx = GetSystemMetrics(SM_CXICONSPACING);
  const int sy = GetSystemMetrics(SM_CYICONSPACING);
  const RECT screen = ScreenBounds();
  for (int slot = 0; slot < 256; ++slot) {
    const int perRow = std::max(1, (screen.right - screen.left) / sx);
    const int x = (slot % perRow) * sx;
    const int y = screen.bottom - (slot / perRow + 1) * sy;
    const RECT r{x, y, x + sx, y + sy};
    bool taken = false;
    for (HWND h : Desktop().children) {
      Window* o = Find(h);
      if (o && o != w && IsMinimized(o) && EqualRect(&o->rect, &r)) taken = true;
    }
    if (!taken) return r;
  }
  return RECT{0, screen.bottom - sy, sx, screen.bottom};
}

void SaveRestore(Window* w) {
  if (!IsMinimized(w) && !IsMaximized(w)) {
    w->restore = w->rect;
    w->hasRestore = true;
  }
}

// Changes the state bits and the rectangle, and sends WM_SIZE with the new
// kind even when the client size happens to stay the same.
void ChangeState(HWND hwnd, DWORD set, DWORD clear, const RECT& rect, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return;
  const WPARAM oldKind = SizeKind(w);
  const RECT oldClient = w->client;
  w->style = (w->style & ~clear) | set;
  if (w->style & WS_CHILD) flags |= SWP_NOZORDER;
  ApplyWindowPos(hwnd, HWND_TOP, rect, flags);
  w = Find(hwnd);
  if (!w) return;
  const bool sameSize = w->client.right - w->client.left == oldClient.right - oldClient.left &&
                        w->client.bottom - w->client.top == oldClient.bottom - oldClient.top;
  if (SizeKind(w) != oldKind && sameSize) {
    Deliver(hwnd, WM_SIZE, SizeKind(w),
            MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                       static_cast<WORD>(w->client.bottom - w->client.top)));
  }
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL WINAPI ShowWindow(HWND window, int command) {
  Window* w = Find(window);
  if (!w || w->parent == 0) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool child = (w->style & WS_CHILD) != 0;
  auto notify = [&](BOOL show) {
    if ((show != 0) != (wasVisible != 0)) Deliver(window, WM_SHOWWINDOW, static_cast<WPARAM>(show), 0);
    return Find(window);
  };
  // Showing a child neither activates nor restacks it: siblings keep the
  // order they were made in (dialogs tab in that order).
  const UINT noActivate = child ? SWP_NOACTIVATE | SWP_NOZORDER : 0;
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      if (!notify(FALSE)) return wasVisible;
      SetWindowPos(window, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case SW_SHOWMAXIMIZED: {
      if (!notify(TRUE)) return wasVisible;
      w = Find(window);
      SaveRestore(w);
      const RECT r = MaximizedRect(w);
      if (!Find(window)) return wasVisible;
      ChangeState(window, WS_MAXIMIZE, WS_MINIMIZE, r, SWP_SHOWWINDOW | noActivate);
      break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!notify(TRUE)) return wasVisible;
      w = Find(window);
      if (!IsMinimized(w)) {
        w->maximizedBeforeMinimize = IsMaximized(w);
        SaveRestore(w);
        const RECT r = child ? RECT{0, 0, 0, 0} : IconRect(w);
        const UINT how = command == SW_SHOWMINIMIZED ? noActivate : SWP_NOACTIVATE;
        ChangeState(window, WS_MINIMIZE, WS_MAXIMIZE, r, SWP_SHOWWINDOW | how);
      }
      w = Find(window);
      // A minimized window keeps no focus; a plain minimize passes the
      // activation on.
      if (w && command != SW_SHOWMINIMIZED && IsTopLevel(w) && ActiveWindow() == window) ActivateOther(w);
      else if (w && IsTopLevel(w) && ActiveWindow() == window) SetFocus(0);
      break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE: {
      if (!notify(TRUE)) return wasVisible;
      w = Find(window);
      const UINT how = (command == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE : 0) | noActivate;
      if (IsMinimized(w) && w->maximizedBeforeMinimize && command == SW_RESTORE) {
        w->maximizedBeforeMinimize = false;
        const RECT r = MaximizedRect(w);
        if (!Find(window)) return wasVisible;
        ChangeState(window, WS_MAXIMIZE, WS_MINIMIZE, r, SWP_SHOWWINDOW | how);
      } else if (IsMinimized(w) || IsMaximized(w)) {
        const RECT r = w->hasRestore ? w->restore : w->rect;
        ChangeState(window, 0, WS_MINIMIZE | WS_MAXIMIZE, r, SWP_SHOWWINDOW | how);
      } else {
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | how);
      }
      break;
    }
    case SW_SHOW:
    case SW_SHOWNA:
    default: {
      if (!notify(TRUE)) return wasVisible;
      const UINT how = (command == SW_SHOWNA ? SWP_NOACTIVATE : 0) | noActivate;
      SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | how);
      break;
    }
  }
  return wasVisible;
}

void WINAPI CloseWindow(HWND window) {
  Window* w = Find(window);
  if (w && !(w->style & WS_CHILD)) ShowWindow(window, SW_MINIMIZE);
}

BOOL WINAPI OpenIcon(HWND window) {
  if (!IsIconic(window)) return FALSE;
  ShowWindow(window, SW_SHOWNORMAL);
  return TRUE;
}

BOOL WINAPI IsIconic(HWND window) { return IsMinimized(Find(window)); }
BOOL WINAPI IsZoomed(HWND window) { return IsMaximized(Find(window)); }
