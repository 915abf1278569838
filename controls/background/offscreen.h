// A bitmap selected into a memory DC compatible with the display: the
// texture and the shared picture are each one of these.
#pragma once

#include "platform/windef.h"

namespace velkat10 {

struct Offscreen {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  HBITMAP previous = 0;  // the memory DC's own bitmap, put back before deleting

  bool Exists() const { return dc != 0; }
  // False (and nothing held) when the bitmap cannot be made; `display`
  // then still holds the display DC the caller asked for.
  bool Create(int width, int height, HDC* display = nullptr);
  void Free();
};

}  // namespace velkat10
