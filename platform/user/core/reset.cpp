// A fresh window manager: tests start each case from nothing.
#include "core/wm.h"

namespace platform::user {
void ResetWindowTable();
void ResetFocus();
void ResetCursors();
void ResetIcons();
void ResetCascade();
void ResetDefaultProc();
void ResetPainting();
void ResetMenuLoop();
void ReleaseAllDCs();
}  // namespace platform::user

namespace platform {

void ResetWindowManager() {
  using namespace user;
  ResetMenuLoop();
  ResetWindowTable();
  ResetQueue();
  ResetTimers();
  ResetInput();
  ResetFocus();
  ResetMenus();
  ResetAccelerators();
  ResetCursors();
  ResetIcons();
  ResetClasses();
  ResetCascade();
  ResetDefaultProc();
  ResetPainting();
  ReleaseAllDCs();
  Host();
  OnScreenResized();
}

}  // namespace platform
