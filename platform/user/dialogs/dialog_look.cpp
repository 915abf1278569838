// Which dialogs have the three-dimensional look: those of a program
// instance the 3D control library registered, and single dialogs it was
// asked for. Controls take the look of the dialog they sit in; controls
// of plain windows keep the classic one, as with the original library.
#include <set>

#include "dialogs/dialog_state.h"

namespace platform::user {
namespace {

std::set<HINSTANCE>& Instances() {
  static std::set<HINSTANCE> instances;
  return instances;
}

}  // namespace
}  // namespace platform::user

namespace platform {

void SetThreeDLook(HINSTANCE instance, bool on) {
  if (on) user::Instances().insert(instance);
  else user::Instances().erase(instance);
}

void SetThreeDDialog(HWND dialog, bool on) {
  auto s = user::DialogStateOf(dialog);
  if (!s || s->threeD == on) return;
  s->threeD = on;
  RedrawWindow(dialog, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  // The controls' borders are their frames.
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM) -> BOOL {
        RedrawWindow(child, nullptr, 0, RDW_INVALIDATE | RDW_FRAME);
        return TRUE;
      },
      0);
}

bool HasThreeDLook(HWND window) {
  const HWND dialog = user::DialogOf(window);
  if (!dialog) return false;
  auto s = user::DialogStateOf(dialog);
  return (s && s->threeD) || user::Instances().count(GetWindowInstance(dialog)) > 0;
}

}  // namespace platform
