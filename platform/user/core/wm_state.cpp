// The one object that holds the window manager's state, and a fresh start.
#include "core/wm_state.h"

#include "platform/gdi.h"
#include "platform/gdi_surface.h"

namespace platform::user {

WindowManagerState& Wm() {
  static WindowManagerState state;
  return state;
}

void ReplaceWindowManagerState() {
  WindowManagerState& state = Wm();
  state.menuLoop = nullptr;
  RetireAllWindows();
  for (auto& [handle, icon] : state.icons.icons) {
    DeleteObject(icon.mask);
    DeleteObject(icon.colour);
  }
  for (auto& [dc, info] : state.dcs) ReleaseSurfaceDC(dc);
  state = WindowManagerState{};
  ResetQueue();
}

}  // namespace platform::user
