// A small stack of clipping rectangles; callers nest at most three.
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "velkat10/velkat10.h"

namespace {

constexpr int kClipDepth = 4;
HRGN stack[kClipDepth] = {};
int depth = 0;

}  // namespace

extern "C" {

int WINAPI SETCLIPRECT(HDC dc, LPCRECT rect) {
  HRGN region = CreateRectRgnIndirect(rect);
  stack[depth] = region;
  int result = SelectClipRgn(dc, region);
  if (++depth == kClipDepth) {
    result = MessageBox(0, "CLIPPING ERROR", "System", MB_OK);
    // The regions of the abandoned stack would otherwise never be freed.
    for (HRGN& r : stack) {
      if (r) DeleteObject(r);
      r = 0;
    }
    depth = 0;
  }
  return result;
}

BOOL WINAPI RESETCLIPRECT(HDC) {
  if (depth == 0) return FALSE;  // more resets than sets
  --depth;
  BOOL result = DeleteObject(stack[depth]);
  stack[depth] = 0;
  return result;
}

}  // extern "C"
