// The debugging box of free system resources: the USER heap, the GDI heap
// and the system resources in per cent, as the window layer reports them.
#include "platform/kernel.h"
#include "platform/user.h"
#include "velkat10/velkat10.h"

// Weak: the window layer's report; the library still loads on a layer
// that does not give it yet, and says so in the box.
UINT WINAPI GetFreeSystemResources(UINT kind) __attribute__((weak));

namespace {

constexpr UINT kSystemResources = 0x0000;  // GFSR_SYSTEMRESOURCES
constexpr UINT kGdiResources = 0x0001;     // GFSR_GDIRESOURCES
constexpr UINT kUserResources = 0x0002;    // GFSR_USERRESOURCES

}  // namespace

extern "C" int WINAPI HOWMUCHFREERESLEFT(void) {
  char text[256];
  if (&GetFreeSystemResources != nullptr) {
    wsprintf(text, "USER heap: %u%% free\nGDI heap: %u%% free\nFree system resources: %u%%\n",
             GetFreeSystemResources(kUserResources), GetFreeSystemResources(kGdiResources),
             GetFreeSystemResources(kSystemResources));
  } else {
    lstrcpy(text, "Free system resources are not reported by this system.");
  }
  return MessageBox(0, text, "Debug system resources", MB_SYSTEMMODAL | MB_ICONHAND);
}
