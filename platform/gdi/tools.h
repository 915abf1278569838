// Pens and brushes of a DC as the painter needs them.
#pragma once

#include "dc.h"

namespace platform::gdi {

struct PenUse {
  bool visible = false;
  int width = 1;
  uint32_t color = 0;
};

struct BrushUse {
  bool visible = false;
  uint32_t color = 0;
};

// A missing or null pen leaves the result invisible, so callers must check visible before using
// the color.
inline PenUse CurrentPen(Dc& d) {
  PenUse use;
  auto* p = Get<PenObject>(d.state.pen);
  if (!p || p->log.lopnStyle == PS_NULL) return use;
  use.visible = true;
  // Width 0 still draws one pixel.
  use.width = std::max(1, p->log.lopnWidth.x);
  use.color = d.DevicePixel(p->log.lopnColor);
  return use;
}

// Takes the handle as a parameter, so it also serves brushes not selected into the DC.
inline BrushUse BrushOf(Dc& d, HBRUSH brush) {
  BrushUse use;
  auto* b = Get<BrushObject>(brush);
  if (!b || b->log.lbStyle == BS_NULL) return use;
  use.visible = true;
  use.color = d.DevicePixel(b->log.lbColor);
  return use;
}

inline BrushUse CurrentBrush(Dc& d) { return BrushOf(d, d.state.brush); }

}  // namespace platform::gdi
