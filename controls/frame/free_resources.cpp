// The debugging box of free system resources: the USER heap, the GDI heap
// and the system resources in per cent, as the window layer reports them.
#include "platform/kernel.h"
#include "platform/user.h"
#include "velkat10/velkat10.h"

extern "C" int WINAPI HOWMUCHFREERESLEFT(void) {
  char text[256];
  wsprintf(text, "USER heap: %u%% free\nGDI heap: %u%% free\nFree system resources: %u%%\n",
           GetFreeSystemResources(GFSR_USERRESOURCES), GetFreeSystemResources(GFSR_GDIRESOURCES),
           GetFreeSystemResources(GFSR_SYSTEMRESOURCES));
  return MessageBox(0, text, "Debug system resources", MB_SYSTEMMODAL | MB_ICONHAND);
}
