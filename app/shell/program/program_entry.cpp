// The entry of build/bin/morvelo: message boxes as real dialogs, then the
// program. (The tests run MorveloMain with their own boxes.)
#include "shell/peers.h"
#include "shell/startup.h"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
#if MORVELO_HAVE_DIALOGS
  platform::UseDialogMessageBoxes();
#endif
  return MorveloMain(instance, previous, commandLine, show);
}
