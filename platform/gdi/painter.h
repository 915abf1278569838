// The painter: fills, pixels, lines, pattern rectangles and coverage masks
// over one surface, in logical coordinates that an offset maps to surface
// pixels, clipped to a region. The rectangle verbs (fills, straight lines,
// pattern rectangles, masks, and the blits in blit.cpp) go through
// ForEachRun, which hands them the clipped run of each row; single pixels
// and slanted lines test each point against the clip. No GDI state lives
// here; the DC layer turns pens, brushes and modes into the colours and
// operations below.
#pragma once

#include <algorithm>
#include <span>

#include "platform/region.h"
#include "platform/surface.h"
#include "rop.h"

namespace platform::gdi {

// Coordinates the painter walks pixel by pixel (lines, outlines); far
// beyond any surface, and small enough that a wild value cannot stall.
constexpr int kReach = 1 << 20;
inline bool WithinReach(POINT p) { return p.x > -kReach && p.x < kReach && p.y > -kReach && p.y < kReach; }

class Painter {
 public:
  Painter() = default;
  Painter(Surface* surface, const Region* clip, int dx, int dy) : surface_(surface), clip_(clip), dx_(dx), dy_(dy) {}

  bool Ok() const { return surface_ && clip_ && !clip_->Empty(); }
  Surface& Target() const { return *surface_; }
  const Region& Clip() const { return *clip_; }
  int Dx() const { return dx_; }
  int Dy() const { return dy_; }

  // Calls fn(row pointer, x, y, n) for every clipped run of the logical
  // rectangle; x, y are surface coordinates of the run's first pixel.
  template <class Fn>
  void ForEachRun(RECT logical, Fn&& fn) const {
    if (!Ok()) return;
    RECT r{logical.left + dx_, logical.top + dy_, logical.right + dx_, logical.bottom + dy_};
    if (r.left >= r.right || r.top >= r.bottom) return;
    for (const RECT& c : clip_->Rects()) {
      if (c.top >= r.bottom) break;
      int x0 = std::max(r.left, c.left), x1 = std::min(r.right, c.right);
      int y0 = std::max(r.top, c.top), y1 = std::min(r.bottom, c.bottom);
      if (x0 >= x1 || y0 >= y1) continue;
      for (int y = y0; y < y1; ++y) fn(surface_->Row(y) + x0, x0, y, x1 - x0);
    }
  }

  // Binary-mode fills and pixels with a pen or brush colour.
  void FillRect(RECT logical, int rop2, uint32_t color) const;
  void FillRegion(const Region& logical, int rop2, uint32_t color) const;
  void Pixel(int x, int y, int rop2, uint32_t color) const;
  // A one-pixel line without its end point.
  void Line(POINT from, POINT to, int rop2, uint32_t color) const;
  // Ternary operation with a pattern colour and no source (PatBlt).
  void PatRect(RECT logical, unsigned rop3, uint32_t pattern) const;
  // Blends a coverage mask (0..255 per pixel, `pitch` bytes a row) with
  // `color` at logical (x, y). `bilevel` surfaces (monochrome bitmaps) take
  // only full pixels: coverage of half or more paints, less does not.
  void Coverage(int x, int y, int width, int height, const uint8_t* mask, int pitch, uint32_t color,
                bool bilevel = false) const;

  bool Visible(int x, int y) const { return Ok() && clip_->Contains(x + dx_, y + dy_); }

 private:
  Surface* surface_ = nullptr;
  const Region* clip_ = nullptr;
  int dx_ = 0, dy_ = 0;
};

}  // namespace platform::gdi
