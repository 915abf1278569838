// Device contexts: the drawing state of the classic API over a target
// surface, with the origin and visible region the window layer sets.
#pragma once

#include <optional>
#include <vector>

#include "objects.h"
#include "painter.h"

namespace platform::gdi {

struct DcState {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HBITMAP bitmap = 0;  // memory DCs only
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  int charExtra = 0;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  std::optional<Region> clip;  // device coordinates; none = unclipped
};

enum class DcKind { Memory, Surface, Display, Info };

struct Dc {
  DcKind kind = DcKind::Memory;
  Surface* surface = nullptr;  // Surface and Display DCs
  POINT origin{0, 0};          // device (0,0) in surface pixels
  std::optional<Region> visible;  // surface coordinates
  DcState state;
  std::vector<DcState> saved;

  Surface* Target();
  bool Mono();
  // Everything a primitive may touch, in surface coordinates.
  const Region& Clip();
  void InvalidateClip() { clipValid_ = false; }
  // Logical to surface coordinates.
  int Dx() const { return origin.x + state.viewportOrg.x - state.windowOrg.x; }
  int Dy() const { return origin.y + state.viewportOrg.y - state.windowOrg.y; }
  // Logical to device coordinates (what clip regions are in).
  int DeviceX(int x) const { return x + state.viewportOrg.x - state.windowOrg.x; }
  int DeviceY(int y) const { return y + state.viewportOrg.y - state.windowOrg.y; }
  // A painter over the target with this DC's offset and clip; its Ok() is
  // false when there is nothing to draw on.
  Painter MakePainter();
  // A pen or brush colour as a pixel of this DC's target.
  uint32_t DevicePixel(COLORREF c) { return Mono() ? ToMonoPixel(ToPixel(c)) : ToPixel(c); }

 private:
  bool clipValid_ = false;
  Region clipCache_;
  Surface* clipSurface_ = nullptr;
  int clipWidth_ = 0, clipHeight_ = 0;
};

// Selection bookkeeping: objects referenced by a DC (current or saved state)
// are not freed by DeleteObject.
void Retain(HGDIOBJ object, HDC dc);
void Release(HGDIOBJ object);
void RetainState(const DcState& state, HDC dc);
void ReleaseState(const DcState& state);

HDC NewDc(DcKind kind, Surface* surface);
void FreeDc(HDC handle);

}  // namespace platform::gdi
