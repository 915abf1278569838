// The entry of build/bin/morvelo: message boxes as real dialogs, then the
// program. (The tests run MorveloMain with their own boxes.)
#include "platform/user_dialogs.h"
#include "shell/startup.h"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  platform::UseDialogMessageBoxes();
  return MorveloMain(instance, previous, commandLine, show);
}
