// morvelo-winhelp (WINHELP.EXE in the distribution): the help viewer as a
// program of its own, for menu entries that open a help file. The command
// line is the help file; it opens at its first topic and the program ends
// when the viewer is closed.
#include "platform/user.h"
#include "platform/winhelp.h"

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  platform::UseDialogMessageBoxes();
  if (!commandLine || !*commandLine) {
    MessageBox(0, "Which help file? Start WINHELP with the file's name.", "Help", MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  if (!WinHelp(0, commandLine, HELP_CONTENTS, 0)) return 1;
  MSG msg;
  while (platform::help::ViewerWindow()) {
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    } else if (!WaitMessage()) {
      break;
    }
  }
  return 0;
}
