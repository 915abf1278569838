// The entry of SETUP.EXE: message boxes as real dialogs, then the
// installer. (The tests run SetupMain with their own boxes.)
#include "install.h"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  platform::UseDialogMessageBoxes();
  return SetupMain(instance, previous, commandLine, show);
}
