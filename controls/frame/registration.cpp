// Registering the library's window classes under a program's instance (or
// the library's own at load).
#include "library_state.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

// One slot per control class, indexed by the ControlClass value. SetLibraryInstance fills them all
// alike; the exported register functions leave them alone, so only the slider class remembers the
// instance it was registered under.
HINSTANCE classInstances[kControlClassCount] = {};
HINSTANCE sliderInstance = 0;

BOOL Register(HINSTANCE instance, LPCSTR name, WNDPROC proc, LPCSTR cursor, int brush, UINT beep) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(0, IDI_APPLICATION);
  wc.hCursor = LoadCursor(0, cursor);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(brush));
  wc.lpszClassName = name;
  // RegisterClass also returns 0 when the instance already has a class of this name, so
  // registering twice under one instance beeps and gives FALSE.
  if (RegisterClass(&wc) != 0) return TRUE;
  MessageBeep(beep);
  return FALSE;
}

}  // namespace

HINSTANCE ClassInstance(ControlClass c) { return classInstances[static_cast<int>(c)]; }

void SetLibraryInstance(HINSTANCE instance) {
  for (HINSTANCE& i : classInstances) i = instance;
}

HINSTANCE SliderInstance() { return sliderInstance; }

}  // namespace velkat10

extern "C" {

BOOL WINAPI REGISTERVELBUT(HINSTANCE instance) {
  return velkat10::Register(instance, "VelBut", velkat10::VelButWndProc, IDC_ARROW, NULL_BRUSH, 0);
}

BOOL WINAPI REGISTERVELTEXT(HINSTANCE instance) {
  return velkat10::Register(instance, "VelText", velkat10::VelTextWndProc, IDC_ARROW, NULL_BRUSH, 0);
}

BOOL WINAPI REGISTERVELNUMEDIT(HINSTANCE instance) {
  return velkat10::Register(instance, "VelNumEdit", velkat10::VelNumEditWndProc, IDC_ARROW, NULL_BRUSH, 0);
}

BOOL WINAPI REGISTERVELDECO(HINSTANCE instance) {
  return velkat10::Register(instance, "VelDeco", velkat10::VelDecoWndProc, IDC_ARROW, NULL_BRUSH, 0);
}

BOOL WINAPI REGISTERSLIDER(HINSTANCE instance) {
  // A failed registration returns before anything is stored, so the progress window keeps its
  // earlier instance and the bound reporter stays as it was.
  if (!velkat10::Register(instance, "Slider", SLIDERWNDPROC, IDC_WAIT, LTGRAY_BRUSH, 0xFFFF)) return FALSE;
  velkat10::sliderInstance = instance;
  // A program that registers the progress window wants it to report.
  velkat10::BindProgressWindow();
  return TRUE;
}

BOOL WINAPI REGISTERVELALL(HINSTANCE instance) {
  // The chain stops at the first failure and does not undo the classes registered before it. The
  // slider comes last, so the progress window is bound only once the four control classes are in
  // place.
  return REGISTERVELBUT(instance) && REGISTERVELTEXT(instance) && REGISTERVELDECO(instance) &&
         REGISTERVELNUMEDIT(instance) && REGISTERSLIDER(instance);
}

}  // extern "C"
