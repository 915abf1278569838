/*
 * Builds shapes as rows of half-open pixel intervals, combines them row by row and fills them
 * through a painter. VisibleRows turns the painter's clip into a row range, which EllipseRows and
 * WideLineRows use to limit what they build; Erode and Subtract then derive interiors and
 * outlines, and PaintRows draws the result. The span functions walk two lists in step, so spans
 * must be sorted by x and must not overlap.
 */
#include "spans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::gdi {

const SpanList* Rows::At(int y) const {
  if (y < top || y >= Bottom()) return nullptr;
  return &rows[y - top];
}

SpanList IntersectSpans(const SpanList& a, const SpanList& b) {
  SpanList out;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    int x0 = std::max(a[i].x0, b[j].x0), x1 = std::min(a[i].x1, b[j].x1);
    if (x0 < x1) out.push_back({x0, x1});
    // The span that ends first can meet nothing further on, so it is the one to leave. [0,5)
    // [8,12) with [3,10) gives [3,5) [8,10).
    if (a[i].x1 < b[j].x1)
      ++i;
    else
      ++j;
  }
  return out;
}

SpanList SubtractSpans(const SpanList& a, const SpanList& b) {
  SpanList out;
  size_t j = 0;
  for (Span s : a) {
    int x = s.x0;
    while (j < b.size() && b[j].x1 <= x) ++j;
    // k scans ahead while j stays, because one span of b may reach into the next span of a. [0,10)
    // minus [2,4) [6,12) gives [0,2) [4,6).
    size_t k = j;
    while (k < b.size() && b[k].x0 < s.x1) {
      if (b[k].x0 > x) out.push_back({x, b[k].x0});
      x = std::max(x, b[k].x1);
      ++k;
    }
    if (x < s.x1) out.push_back({x, s.x1});
  }
  return out;
}

Rows Erode(const Rows& shape) {
  Rows out;
  out.top = shape.top;
  out.rows.resize(shape.rows.size());
  static const SpanList none;
  for (size_t i = 0; i < shape.rows.size(); ++i) {
    SpanList narrowed;
    for (Span s : shape.rows[i])
      if (s.x1 - s.x0 > 2) narrowed.push_back({s.x0 + 1, s.x1 - 1});
    // Rows outside the shape count as empty, so the first and last rows erode away entirely.
    const SpanList& above = i > 0 ? shape.rows[i - 1] : none;
    const SpanList& below = i + 1 < shape.rows.size() ? shape.rows[i + 1] : none;
    out.rows[i] = IntersectSpans(IntersectSpans(narrowed, above), below);
  }
  return out;
}

Rows Subtract(const Rows& a, const Rows& b) {
  Rows out = a;
  for (size_t i = 0; i < out.rows.size(); ++i)
    if (const SpanList* other = b.At(out.top + static_cast<int>(i))) out.rows[i] = SubtractSpans(out.rows[i], *other);
  return out;
}

void PaintRows(const Painter& painter, const Rows& rows, int rop2, uint32_t color) {
  for (size_t i = 0; i < rows.rows.size(); ++i) {
    int y = rows.top + static_cast<int>(i);
    for (Span s : rows.rows[i]) painter.FillRect(RECT{s.x0, y, s.x1, y + 1}, rop2, color);
  }
}

RowRange VisibleRows(const Painter& painter, int margin) {
  if (!painter.Ok()) return RowRange{0, 0};
  RECT b = painter.Clip().Bounds();
  // Subtracting Dy turns device rows into logical ones: clip top 100, Dy 30 and margin 1 give lo
  // 69.
  return RowRange{b.top - painter.Dy() - margin, b.bottom - painter.Dy() + margin};
}

Rows EllipseRows(int l, int t, int r, int b, RowRange range) {
  Rows out;
  const int y0 = std::max(t, range.lo), y1 = std::min(b, range.hi);
  out.top = y0;
  if (r <= l || y1 <= y0) return out;
  out.rows.resize(y1 - y0);
  // Centre and radii come from the full box, not the cut range, so a partial build matches the
  // whole ellipse.
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, ax = (r - l) / 2.0, ay = (b - t) / 2.0;
  for (int y = y0; y < y1; ++y) {
    double dy = (y + 0.5 - cy) / ay;
    double q = 1.0 - dy * dy;
    if (q < 0) continue;
    double w = ax * std::sqrt(q);
    // The 1e-9 keeps a pixel centre lying exactly on the curve despite rounding. For the box 0..4,
    // row 0 has w about 1.32 and yields [1,3).
    int x0 = static_cast<int>(std::ceil(cx - w - 0.5 - 1e-9));
    int x1 = static_cast<int>(std::floor(cx + w - 0.5 + 1e-9)) + 1;
    x0 = std::max(x0, l);
    x1 = std::min(x1, r);
    if (x0 < x1) out.rows[y - y0].push_back({x0, x1});
  }
  return out;
}

Rows WideLineRows(POINT from, POINT to, int width, RowRange range) {
  Rows out;
  if (!WithinReach(from) || !WithinReach(to)) return out;
  // Offsets of the pen square around a point: width 3 covers -1..1, width 4 covers -1..2.
  const int lo = -(width - 1) / 2, hi = width / 2;
  const int y0 = std::max(std::min(from.y, to.y) + lo, range.lo);
  const int y1 = std::min(std::max(from.y, to.y) + hi + 1, range.hi);
  if (y1 <= y0) return out;
  out.top = y0;
  out.rows.resize(y1 - y0);
  // Each row of the stroke is one interval: the squares stamped along a
  // straight line overlap or touch row by row.
  std::vector<int> minX(y1 - y0, 1 << 30), maxX(y1 - y0, -(1 << 30));
  int x = from.x, y = from.y;
  int adx = std::abs(to.x - x), ady = std::abs(to.y - y);
  int sx = to.x > x ? 1 : -1, sy = to.y > y ? 1 : -1;
  int err = (adx > ady ? adx : -ady) / 2;
  // One stamp per step along the longer axis, taken before moving, so the end point is left out
  // and equal points draw nothing.
  for (int i = std::max(adx, ady); i > 0; --i) {
    for (int yy = std::max(y + lo, y0); yy < std::min(y + hi + 1, y1); ++yy) {
      minX[yy - y0] = std::min(minX[yy - y0], x + lo);
      maxX[yy - y0] = std::max(maxX[yy - y0], x + hi + 1);
    }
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
  for (int i = 0; i < y1 - y0; ++i)
    if (minX[i] < maxX[i]) out.rows[i].push_back({minX[i], maxX[i]});
  return out;
}

}  // namespace platform::gdi
