// CreateWindow and DestroyWindow: the messages a window gets when it is
// made (WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, then
// shown) and when it goes (owned windows first, WM_DESTROY, its children,
// WM_NCDESTROY).
#include <cstring>

#include "core/wm.h"
#include "core/wm_state.h"
#include "input/input.h"
#include "platform/kernel.h"

namespace platform::user {

namespace {

// Builds and tears down windows while program code runs in between. CreateWindowEx fills in the
// record, settles its geometry, then sends the creation messages and shows the window.
// DestroyWindow takes owned windows first and leaves the rest to SendDestroyMessages, which walks
// down the children and frees the records. Since a handler may destroy the window during a
// message, both look the handle up again after such calls instead of relying on the old pointer.
// The destroying flag stops a second DestroyWindow from starting inside the first.
bool IsDefault(int v) { return v == CW_USEDEFAULT || v == 0x8000; }

void DefaultGeometry(Window* w, int& x, int& y, int& cx, int& cy) {
  const bool overlapped = !(w->style & (WS_CHILD | WS_POPUP));
  if (!overlapped) {
    if (IsDefault(x)) x = 0;
    if (IsDefault(y)) y = 0;
    if (IsDefault(cx)) cx = 0;
    if (IsDefault(cy)) cy = 0;
    return;
  }
  const RECT screen = ScreenBounds();
  if (IsDefault(x)) {
    // Overlapped windows Wm().cascade from the top-left corner, one caption down
    // and across each time.
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const int span = std::max(1, (screen.bottom - screen.top) / 4 / std::max(1, step));
    // With a caption of 20 and a frame of 4 the step is 24. On a screen 600 high the span is 600 /
    // 4 / 24 = 6, so windows land at 0, 24 and so on up to 120, then at 0 again. A y passed with a
    // default x is ignored.
    x = (Wm().cascade % span) * step;
    y = x;
    ++Wm().cascade;
  } else if (IsDefault(y)) {
    y = 0;
  }
  if (IsDefault(cx)) {
    // A default width sets both sizes, so a height passed with it is dropped.
    cx = (screen.right - screen.left) * 3 / 4;
    cy = (screen.bottom - screen.top) * 3 / 4;
  } else if (IsDefault(cy)) {
    cy = 0;
  }
}

void ReleaseWindowResources(Window* w) {
  KillWindowTimers(w->hwnd);
  PurgeMessages(w->hwnd);
  ForgetHandle(w->hwnd);
  if (w->menu && !(w->style & WS_CHILD) && IsMenu(w->menu)) DestroyMenu(w->menu);
  if (w->sysMenu && IsMenu(w->sysMenu)) DestroyMenu(w->sysMenu);
  w->menu = 0;
  w->sysMenu = 0;
}

// For a parent P with a child C the order is WM_DESTROY to P, WM_DESTROY and WM_NCDESTROY to C,
// then WM_NCDESTROY to P. P's WM_DESTROY handler therefore still finds its children.
void SendDestroyMessages(HWND hwnd) {
  Deliver(hwnd, WM_DESTROY, 0, 0);
  Window* w = Find(hwnd);
  if (!w) return;
  const std::vector<HWND> children = w->children;
  for (HWND c : children) {
    Window* child = Find(c);
    if (!child) continue;
    // Makes a DestroyWindow call from the child's own handlers return FALSE.
    child->destroying = true;
    SendDestroyMessages(c);
  }
  w = Find(hwnd);
  if (!w) return;
  Deliver(hwnd, WM_NCDESTROY, 0, 0);
  w = Find(hwnd);
  if (!w) return;
  ReleaseWindowResources(w);
  UnlinkFromTree(w);
  if (w->cls) --w->cls->windows;
  FreeWindow(hwnd);
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HWND WINAPI CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, void FAR* param) {
  return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance, param);
}

HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                           int height, HWND parent, HMENU menu, HINSTANCE instance, void FAR* param) {
  auto cls = FindClass(className, instance);
  if (!cls) return 0;
  Window* parentWindow = nullptr;
  HWND owner = 0;
  if (style & WS_CHILD) {
    parentWindow = Find(parent);
    if (!parentWindow || parentWindow->destroying) return 0;
  } else {
    parentWindow = &Desktop();
    if (parent) {
      Window* o = Find(parent);
      if (!o) return 0;
      // A child passed as parent is replaced by its top-level window, because DestroyWindow looks
      // for owned windows only when a top-level one goes.
      Window* top = TopLevelOf(o);
      owner = top ? top->hwnd : 0;
    }
  }
  const HWND parentHandle = parentWindow->hwnd;
  Window* w = AllocateWindow();
  if (!w) return 0;
  const HWND hwnd = w->hwnd;
  const bool wantVisible = (style & WS_VISIBLE) != 0;
  w->cls = cls;
  ++cls->windows;
  w->instance = instance;
  // These three bits are held back so that ShowWindow at the end finds a hidden window in the
  // normal state: it then sends WM_SHOWWINDOW and saves the restore rectangle.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->parent = parentHandle;
  w->owner = owner;
  w->proc = cls->wc.lpfnWndProc;
  w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
  if (style & WS_CHILD) {
    w->id = static_cast<WORD>(menu);
  } else {
    w->style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP)) w->style |= WS_CAPTION;
    w->menu = menu;
    if (!menu && (cls->wc.lpszMenuName || !cls->menuName.empty()))
      w->menu = LoadMenu(instance, cls->menuName.empty() ? cls->wc.lpszMenuName : cls->menuName.c_str());
  }
  DefaultGeometry(w, x, y, width, height);
  w->rect = RECT{x, y, x + width, y + height};
  PlaceInZOrder(w, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);

  if ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD))) {
    const MINMAXINFO mm = QueryMinMax(w);
    if (!(w = Find(hwnd))) return 0;
    const int cx = std::clamp(w->rect.right - w->rect.left, 0, std::max(0, static_cast<int>(mm.ptMaxTrackSize.x)));
    const int cy = std::clamp(w->rect.bottom - w->rect.top, 0, std::max(0, static_cast<int>(mm.ptMaxTrackSize.y)));
    // The maximum is applied first and the minimum last, so the minimum wins if they conflict. A
    // width of 50 with a minimum of 100 becomes 100.
    w->rect.right = w->rect.left + std::max(cx, static_cast<int>(mm.ptMinTrackSize.x));
    w->rect.bottom = w->rect.top + std::max(cy, static_cast<int>(mm.ptMinTrackSize.y));
  }
  UpdateClientRect(w);

  CREATESTRUCT cs{param, instance, menu, parent, w->rect.bottom - w->rect.top, w->rect.right - w->rect.left,
                  w->rect.top, w->rect.left, static_cast<LONG>(style), title, className, exStyle};
  // A zero answer here, or -1 from WM_CREATE below, cancels the creation.
  if (!Deliver(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Find(hwnd)) DestroyWindow(hwnd);
    return 0;
  }
  if (!Find(hwnd)) return 0;
  if (Deliver(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Find(hwnd)) DestroyWindow(hwnd);
    return 0;
  }
  if (!(w = Find(hwnd))) return 0;
  if (!(style & WS_CHILD)) StartServingOtherCopies();
  SendSizeAndMove(w, SIZE_RESTORED);
  if (!(w = Find(hwnd))) return 0;
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(parentHandle, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd, w->id));
  if (!Find(hwnd)) return 0;
  if (style & WS_MAXIMIZE) {
    ShowWindow(hwnd, wantVisible ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
    // Maximizing also shows the window, so one created without WS_VISIBLE is hidden again.
    if (!wantVisible && Find(hwnd)) ShowWindow(hwnd, SW_HIDE);
  } else if (style & WS_MINIMIZE) {
    ShowWindow(hwnd, wantVisible ? SW_SHOWMINIMIZED : SW_MINIMIZE);
  } else if (wantVisible) {
    ShowWindow(hwnd, SW_SHOW);
  }
  return Find(hwnd) ? hwnd : 0;
}

BOOL WINAPI DestroyWindow(HWND window) {
  Window* w = Find(window);
  if (!w || w->destroying || w->parent == 0) return FALSE;
  w->destroying = true;
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(window, w->id));
  // The parent's handler may have destroyed the parent and this child with it. The window is then
  // gone as asked, hence TRUE.
  if (!(w = Find(window))) return TRUE;
  if (w->style & WS_VISIBLE) {
    SetWindowPos(window, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = Find(window))) return TRUE;
  }
  if (IsTopLevel(w)) {
    // A copy, because destroying an owned window runs handlers that can change the desktop's list.
    const std::vector<HWND> tops = Desktop().children;
    for (HWND h : tops) {
      Window* o = Find(h);
      if (o && o->owner == window && !o->destroying) DestroyWindow(h);
    }
    if (!(w = Find(window))) return TRUE;
  }
  ForgetFocusAndActivation(w);
  if (!Find(window)) return TRUE;
  SendDestroyMessages(window);
  return TRUE;
}
