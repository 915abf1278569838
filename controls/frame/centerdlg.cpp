// Centring a window over its parent (or owner), else over the screen.
#include "platform/user.h"
#include "velkat10/velkat10.h"

extern "C" {

BOOL WINAPI CENTERDLG(HWND window) {
  HWND reference = GetParent(window);
  if (reference == 0) reference = GetDesktopWindow();
  RECT ref, win;
  GetWindowRect(reference, &ref);
  GetWindowRect(window, &win);
  POINT at = {((ref.right - ref.left) - (win.right - win.left)) / 2 + ref.left,
              ((ref.bottom - ref.top) - (win.bottom - win.top)) / 2 + ref.top};
  // A child is placed in its parent's client coordinates.
  if ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) != 0) ScreenToClient(reference, &at);
  return SetWindowPos(window, 0, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

}  // extern "C"
