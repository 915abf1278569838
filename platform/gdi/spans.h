// Filled shapes as rows of pixel spans, the painter's working form for
// ellipses, chords, pies, rounded rectangles and polygons: a shape's outline
// is what a one-pixel erosion removes, so outline and interior never
// overlap and XOR drawing touches every pixel once.
#pragma once

#include <vector>

#include "painter.h"

namespace platform::gdi {

struct Span {
  int x0, x1;  // [x0, x1)
};
using SpanList = std::vector<Span>;

struct Rows {
  int top = 0;
  std::vector<SpanList> rows;

  int Bottom() const { return top + static_cast<int>(rows.size()); }
  const SpanList* At(int y) const;
};

SpanList IntersectSpans(const SpanList& a, const SpanList& b);
SpanList SubtractSpans(const SpanList& a, const SpanList& b);
// Pixels of `shape` whose four neighbours all belong to it.
Rows Erode(const Rows& shape);
Rows Subtract(const Rows& a, const Rows& b);
void PaintRows(const Painter& painter, const Rows& rows, int rop2, uint32_t color);

// The rows worth building: what the clip can show, with a margin so that
// erosion at the cut edges stays out of sight.
struct RowRange {
  int lo = -(1 << 28), hi = 1 << 28;
};
RowRange VisibleRows(const Painter& painter, int margin);

// Pixels whose centres lie inside the ellipse inscribed in [l, r) x [t, b),
// for the rows of `range`.
Rows EllipseRows(int l, int t, int r, int b, RowRange range = {});

// The pixels a square pen of `width` covers along a line without its end
// point, each once, so binary modes apply a single time per pixel.
Rows WideLineRows(POINT from, POINT to, int width, RowRange range = {});

}  // namespace platform::gdi
