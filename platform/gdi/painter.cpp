// Drawing verbs of the painter.
#include "painter.h"

#include <algorithm>
#include <cstdlib>

namespace platform::gdi {

// The colour is the same for the whole rectangle, so the row callback ignores the surface
// coordinates. An empty or inverted rectangle paints nothing, because ForEachRun returns before
// its first row.
void Painter::FillRect(RECT logical, int rop2, uint32_t color) const {
  ForEachRun(logical, [&](uint32_t* row, int, int, int n) { Rop2Row(row, n, rop2, color); });
}

void Painter::FillRegion(const Region& logical, int rop2, uint32_t color) const {
  for (const RECT& r : logical.Rects()) FillRect(r, rop2, color);
}

void Painter::Pixel(int x, int y, int rop2, uint32_t color) const {
  // Visible also checks Ok(), so this test has to come before surface_ is used.
  if (!Visible(x, y)) return;
  uint32_t& p = surface_->At(x + dx_, y + dy_);
  p = Rop2Pixel(rop2, color, p);
}

void Painter::Line(POINT from, POINT to, int rop2, uint32_t color) const {
  // The reach test bounds the slanted walk below to fewer than 2^21 steps.
  if (!Ok() || !WithinReach(from) || !WithinReach(to)) return;
  // Straight lines are runs: the waveform's columns and every bevel stroke.
  if (from.y == to.y) {
    // The start is painted and the end is not, in both directions. From (5,0) to (2,0) the
    // rectangle runs from x = 3 to 6 and covers 3, 4 and 5.
    if (from.x != to.x)
      FillRect(from.x < to.x ? RECT{from.x, from.y, to.x, from.y + 1} : RECT{to.x + 1, from.y, from.x + 1, from.y + 1},
               rop2, color);
    return;
  }
  if (from.x == to.x) {
    FillRect(from.y < to.y ? RECT{from.x, from.y, from.x + 1, to.y} : RECT{from.x, to.y + 1, from.x + 1, from.y + 1},
             rop2, color);
    return;
  }
  // Bresenham from `from` towards `to`, stopping before `to`, so polylines
  // and XOR strokes paint each joint once.
  int x = from.x, y = from.y;
  int adx = std::abs(to.x - x), ady = std::abs(to.y - y);
  int sx = to.x > x ? 1 : -1, sy = to.y > y ? 1 : -1;
  int steps = std::max(adx, ady);
  // From (0,0) to (4,2), err starts at 2 and the loop paints (0,0), (1,0), (2,1) and (3,1).
  int err = (adx > ady ? adx : -ady) / 2;
  for (int i = 0; i < steps; ++i) {
    Pixel(x, y, rop2, color);
    // Both tests use the error from before this step. Testing err after the x step has changed it
    // would bend the line.
    int e = err;
    if (e > -adx) {
      err -= ady;
      x += sx;
    }
    if (e < ady) {
      err += adx;
      y += sy;
    }
  }
}

void Painter::PatRect(RECT logical, unsigned rop3, uint32_t pattern) const {
  // No source row is passed, so rop3 must be an operation that does not use S; the source cases of
  // Rop3Row read src directly.
  ForEachRun(logical, [&](uint32_t* row, int, int, int n) { Rop3Row(rop3, row, nullptr, pattern, n); });
}

void Painter::Coverage(int x, int y, int width, int height, const uint8_t* mask, int pitch, uint32_t color,
                       bool bilevel) const {
  const uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  ForEachRun(RECT{x, y, x + width, y + height}, [&](uint32_t* row, int sx, int sy, int n) {
    // Maps the run's surface position back to a mask position, so a clipped run starts in the
    // right column. With x = 10, dx_ = 5 and a run starting at surface column 18, the mask column
    // is 3.
    const uint8_t* m = mask + static_cast<ptrdiff_t>(sy - dy_ - y) * pitch + (sx - dx_ - x);
    for (int i = 0; i < n; ++i) {
      unsigned a = m[i];
      if (bilevel) a = a >= 128 ? 255 : 0;
      if (a == 0) continue;
      if (a == 255) {
        row[i] = color;
        continue;
      }
      uint32_t d = row[i];
      // Adding 127 rounds the division to the nearest value. Red 255 over 0 at coverage 128 gives
      // 32767 / 255 = 128.
      uint32_t r = ((cr * a + ((d >> 16) & 0xFF) * (255 - a)) + 127) / 255;
      uint32_t g = ((cg * a + ((d >> 8) & 0xFF) * (255 - a)) + 127) / 255;
      uint32_t b = ((cb * a + (d & 0xFF) * (255 - a)) + 127) / 255;
      row[i] = (r << 16) | (g << 8) | b;
    }
  });
}

}  // namespace platform::gdi
