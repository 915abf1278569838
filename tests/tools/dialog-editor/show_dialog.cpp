// dlgedit_show FILE.rc DIALOG OUT.png [-I folder]...: the test program of
// the editor's smoke test. It compiles the script as morvelo-rc does,
// makes the dialog from its template on a virtual screen with the
// library's classes registered, as a program of ours would, checks that
// every control of the template is there, lists them and writes the
// screen to a PNG file. Exit 0 when the dialog showed whole.
#include <cstdio>
#include <string>
#include <vector>

#include "compiler.h"
#include "control_library.h"
#include "platform/display.h"
#include "platform/module.h"
#include "platform/user.h"
#include "platform/user_dialogs.h"

namespace {

BOOL CALLBACK ShownProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: dlgedit_show FILE.rc DIALOG OUT.png [-I folder]...\n");
    return 2;
  }
  rc::CompileOptions options;
  for (int i = 4; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "-I") options.includeDirs.push_back(argv[i + 1]);
  rc::CompileResult compiled;
  try {
    compiled = rc::CompileFile(argv[1], options);
  } catch (const rc::CompileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  const rc::DialogSource* source = nullptr;
  const rc::Resource* resource = nullptr;
  for (size_t i = 0; i < compiled.dialogs.size(); ++i)
    if (compiled.dialogs[i].name.Describe() == argv[2]) source = &compiled.dialogs[i];
  for (const rc::Resource& r : compiled.resources)
    if (r.type.IsNumber() && r.type.id == 5 && r.name.Describe() == argv[2]) resource = &r;
  if (!source || !resource) {
    std::fprintf(stderr, "no dialog %s in %s\n", argv[2], argv[1]);
    return 1;
  }

  platform::HeadlessDisplay& display = platform::UseHeadlessDisplay(640, 480);
  dlgedit::ControlLibrary library;
  std::string error;
  if (!library.Load(error, VELKAT10_FILE)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const HINSTANCE instance = platform::InstanceOf(reinterpret_cast<const void*>(&ShownProc));
  library.RegisterClasses(instance);
  const HWND dialog = CreateDialogIndirect(instance, resource->data.data(), 0, ShownProc);
  if (!dialog) {
    std::fprintf(stderr, "the dialog %s could not be made\n", argv[2]);
    return 1;
  }
  ShowWindow(dialog, SW_SHOW);
  platform::PumpMessagesUntil(display.Now(), nullptr);

  size_t found = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char className[64] = "", text[128] = "";
    GetClassName(child, className, sizeof className);
    GetWindowText(child, text, sizeof text);
    std::printf("control %d %s \"%s\"\n", GetDlgCtrlID(child), className, text);
    ++found;
  }
  if (!platform::WritePng(display.Screen(), argv[3])) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  if (found != source->controls.size()) {
    std::fprintf(stderr, "%zu controls shown of %zu\n", found, source->controls.size());
    return 1;
  }
  return 0;
}
