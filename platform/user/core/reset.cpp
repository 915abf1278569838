// A fresh window manager: tests start each case from nothing.
#include "core/wm.h"
#include "core/wm_state.h"

namespace platform {

void ResetWindowManager() {
  using namespace user;
  ReplaceWindowManagerState();
  // The screen is bound again and the desktop fitted to it (a test may
  // have given the layer a new display).
  Host();
  OnScreenResized();
}

}  // namespace platform
