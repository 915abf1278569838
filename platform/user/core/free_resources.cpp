// Free system resources: the original reported how full its 64 KB USER and
// GDI heaps were; here the tables behind the 16-bit handles play that part.
#include <algorithm>

#include "core/wm.h"
#include "platform/gdi_surface.h"
#include "platform/user.h"

namespace {

constexpr int kTableSize = 0xFFFF;  // 16-bit handles

UINT PercentFree(int used) { return static_cast<UINT>((kTableSize - std::min(used, kTableSize)) * 100 / kTableSize); }

int WindowsInUse() {
  if (!platform::user::DesktopExists()) return 0;
  int count = 0;
  platform::user::ForEachWindow(&platform::user::Desktop(), [&](platform::user::Window*) { ++count; });
  return count;
}

}  // namespace

UINT WINAPI GetFreeSystemResources(UINT kind) {
  const UINT user = PercentFree(WindowsInUse());
  const UINT gdi = PercentFree(platform::LiveGdiObjectCount());
  switch (kind) {
    case GFSR_GDIRESOURCES:
      return gdi;
    case GFSR_USERRESOURCES:
      return user;
    default:
      return std::min(user, gdi);
  }
}
