// Closed figures: a pen outline inside the bounding box and a brush fill
// within it, both in the DC's binary raster mode. As on the original
// display, the right and bottom edges of the box are outside the figure,
// and without a pen the figure is one pixel smaller in each direction.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "spans.h"
#include "tools.h"

using namespace platform;
using namespace platform::gdi;

namespace {

using ShapeFn = std::function<Rows(int l, int t, int r, int b, RowRange range)>;

// Draws any figure that can be given as rows of spans. The shape function is asked for the rows of
// a box, and the outline is found by shrinking those rows, so a new figure needs only a shape
// function and no outline code.
void DrawFigure(Dc& d, int l, int t, int r, int b, const ShapeFn& shape) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  PenUse pen = CurrentPen(d);
  BrushUse brush = CurrentBrush(d);
  Painter painter = d.MakePainter();
  if (!painter.Ok()) return;
  // The margin grows with the pen because the outline comes from eroding pen.width times. Without
  // spare rows, the edge of the visible range would be taken for the edge of the figure and
  // outlined.
  const RowRange range = VisibleRows(painter, pen.width + 1);
  if (!pen.visible) {
    if (brush.visible) PaintRows(painter, shape(l, t, r - 1, b - 1, range), d.state.rop2, brush.color);
    return;
  }
  Rows full = shape(l, t, r, b, range);
  Rows inside = full;
  // Each pass takes one more layer off the figure, so the pen grows inwards and never leaves the
  // box.
  for (int i = 0; i < pen.width; ++i) inside = Erode(inside);
  if (brush.visible) PaintRows(painter, inside, d.state.rop2, brush.color);
  // The ring is exactly what erosion removed. Brush and pen therefore share no pixel, which
  // matters for modes such as XOR, where painting twice would undo the first.
  PaintRows(painter, Subtract(full, inside), d.state.rop2, pen.color);
}

// Angle of a point seen from the centre, counter-clockwise as on screen.
double AngleOf(double x, double y, double cx, double cy) { return std::atan2(-(y - cy), x - cx); }

// The counter-clockwise turn between two directions, in [0, 2 pi). fmod keeps the sign of its
// operand, so a negative remainder is moved up by a turn: from 3/2 pi to 1/2 pi gives -pi, then
// pi.
double CcwDistance(double from, double to) {
  double d = std::fmod(to - from, 2 * std::numbers::pi);
  return d < 0 ? d + 2 * std::numbers::pi : d;
}

enum class Cut { Chord, Pie };

// The part of the ellipse between two radial directions, closed by the
// chord or by the two radii.
ShapeFn CutEllipse(Cut cut, int xs, int ys, int xe, int ye, int boxL, int boxT, int boxR, int boxB) {
  // Everything is captured by value because the function outlives this call. The box is captured
  // apart from l, t, r and b, since DrawFigure passes a smaller box when there is no pen; the
  // cutting angles still come from the full box.
  return [=](int l, int t, int r, int b, RowRange range) {
    Rows e = EllipseRows(l, t, r, b, range);
    const double cx = (boxL + boxR) / 2.0, cy = (boxT + boxB) / 2.0;
    const double ax = (boxR - boxL) / 2.0, ay = (boxB - boxT) / 2.0;
    const double a0 = AngleOf(xs, ys, cx, cy);
    double span = CcwDistance(a0, AngleOf(xe, ye, cx, cy));
    // Equal start and end directions mean the whole ellipse, not an empty cut.
    if (span == 0) span = 2 * std::numbers::pi;
    auto onEllipse = [&](double angle) {
      double c = std::cos(angle), s = std::sin(angle);
      // k is the distance from the centre to the ellipse in this direction. With half axes 10 and
      // 5 it is 10 at angle 0 and 5 at a quarter turn.
      double k = 1.0 / std::sqrt((c * c) / (ax * ax) + (s * s) / (ay * ay));
      return std::pair{cx + k * c, cy - k * s};
    };
    auto [px, py] = onEllipse(a0);
    auto [qx, qy] = onEllipse(a0 + span);
    auto [mx, my] = onEllipse(a0 + span / 2);
    // Captured by copy of plain names: not every compiler captures bindings yet.
    auto side = [px = px, py = py, qx = qx, qy = qy](double x, double y) {
      // Cross product of the chord with the vector to the point: its sign tells the side of the
      // chord, and zero means on it.
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    // The middle of the arc marks the side to keep. This holds for arcs of more than half a turn
    // too, where the kept part includes the centre.
    const double arcSide = side(mx, my);
    auto keep = [&](double x, double y) {
      if (cut == Cut::Pie) return span >= 2 * std::numbers::pi || CcwDistance(a0, AngleOf(x, y, cx, cy)) <= span;
      double s = side(x, y);
      return s == 0 || (s > 0) == (arcSide > 0);
    };
    for (size_t i = 0; i < e.rows.size(); ++i) {
      // Pixels are tested at their centres, hence the halves here and in x.
      double y = e.top + static_cast<int>(i) + 0.5;
      SpanList kept;
      for (Span s : e.rows[i])
        for (int x = s.x0; x < s.x1; ++x) {
          if (!keep(x + 0.5, y)) continue;
          // Kept neighbours are joined again into spans. One row can end up with two spans, for
          // example where a pie's missing wedge cuts into it from below.
          if (!kept.empty() && kept.back().x1 == x)
            ++kept.back().x1;
          else
            kept.push_back({x, x + 1});
        }
      e.rows[i] = std::move(kept);
    }
    return e;
  };
}

// A rectangle whose first and last rows are inset by a corner ellipse. Only the left corners are
// computed; the right ones mirror them.
Rows RoundRectRows(int l, int t, int r, int b, int w, int h, RowRange range) {
  Rows out;
  const int y0 = std::max(t, range.lo), y1 = std::min(b, range.hi);
  // Row 0 of the result stands for y0, the first row inside both the box and the range, so rows
  // are indexed by y - y0.
  out.top = y0;
  if (r <= l || y1 <= y0) return out;
  // A corner larger than the box is cut down to it; at full width and height the figure becomes an
  // ellipse. A zero size leaves square corners.
  w = std::clamp(w, 0, r - l);
  h = std::clamp(h, 0, b - t);
  out.rows.resize(y1 - y0);
  Rows top = EllipseRows(l, t, l + w, t + h, range), bottom = EllipseRows(l, b - h, l + w, b, range);
  for (int y = y0; y < y1; ++y) {
    int x0 = l, x1 = r;
    // Splits the ellipse height between top and bottom without losing a row when it is odd. With t
    // = 0, b = 10 and h = 5 the top takes rows 0 and 1, the bottom rows 7 to 9, and rows 2 to 6
    // run the full width.
    const Rows* corner = y < t + h / 2 ? &top : y >= b - h + h / 2 ? &bottom : nullptr;
    if (corner && w > 0 && h > 0) {
      const SpanList* s = corner->At(y);
      if (!s || s->empty()) continue;
      x0 = s->front().x0;
      // The inset on the left is repeated on the right: with l = 0, r = 100 and a corner span
      // starting at 3, the row is [3, 97).
      x1 = r - (s->front().x0 - l);
    }
    if (x0 < x1) out.rows[y - y0].push_back({x0, x1});
  }
  return out;
}

}  // namespace

// Needs no row lists: fill and frame are plain rectangles that the painter clips. The corners may
// come in any order.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  PenUse pen = CurrentPen(*d);
  BrushUse brush = CurrentBrush(*d);
  Painter painter = d->MakePainter();
  int rop = d->state.rop2;
  if (!pen.visible) {
    if (brush.visible) painter.FillRect(RECT{left, top, right - 1, bottom - 1}, rop, brush.color);
    return TRUE;
  }
  int w = pen.width;
  // No interior is left, so the pen fills the whole box. A pen of width 2 does this to a box 4
  // pixels wide. Going on would let the frame strips overlap or invert.
  if (right - left <= 2 * w || bottom - top <= 2 * w) {
    painter.FillRect(RECT{left, top, right, bottom}, rop, pen.color);
    return TRUE;
  }
  if (brush.visible) painter.FillRect(RECT{left + w, top + w, right - w, bottom - w}, rop, brush.color);
  // The top and bottom strips take the corners and the side strips run only between them, so each
  // frame pixel is painted once. In a 10 x 10 box with a pen of 1, the sides cover rows 1 to 8.
  painter.FillRect(RECT{left, top, right, top + w}, rop, pen.color);
  painter.FillRect(RECT{left, bottom - w, right, bottom}, rop, pen.color);
  painter.FillRect(RECT{left, top + w, left + w, bottom - w}, rop, pen.color);
  painter.FillRect(RECT{right - w, top + w, right, bottom - w}, rop, pen.color);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  DrawFigure(*d, left, top, right, bottom,
             [](int l, int t, int r, int b, RowRange range) { return EllipseRows(l, t, r, b, range); });
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // The corner sizes pass through unchecked here, as RoundRectRows limits them to the box it is
  // given.
  DrawFigure(*d, left, top, right, bottom, [=](int l, int t, int r, int b, RowRange range) {
    return RoundRectRows(l, t, r, b, ellipseWidth, ellipseHeight, range);
  });
  return TRUE;
}

// The start and end points only give directions from the centre of the box, so they need not lie
// on the ellipse.
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  DrawFigure(*d, left, top, right, bottom,
             CutEllipse(Cut::Chord, xStart, yStart, xEnd, yEnd, std::min(left, right), std::min(top, bottom),
                        std::max(left, right), std::max(top, bottom)));
  return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // DrawFigure outlines the cut shape as a whole, so the two radii get the pen as well as the arc.
  DrawFigure(*d, left, top, right, bottom,
             CutEllipse(Cut::Pie, xStart, yStart, xEnd, yEnd, std::min(left, right), std::min(top, bottom),
                        std::max(left, right), std::max(top, bottom)));
  return TRUE;
}

// Paints with the pen alone; the brush plays no part, and an invisible pen counts as success with
// nothing drawn.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  PenUse pen = CurrentPen(*d);
  if (!pen.visible) return TRUE;
  // The ellipse's outline, kept where a pie of the same angles would be.
  Painter painter = d->MakePainter();
  const RowRange range = VisibleRows(painter, pen.width + 1);
  Rows full = EllipseRows(left, top, right, bottom, range);
  Rows inside = full;
  for (int i = 0; i < pen.width; ++i) inside = Erode(inside);
  // The ring is taken from the uncut ellipse and cut afterwards. Eroding the wedge instead would
  // draw its radii too.
  Rows ring = Subtract(full, inside);
  Rows wedge =
      CutEllipse(Cut::Pie, xStart, yStart, xEnd, yEnd, left, top, right, bottom)(left, top, right, bottom, range);
  // Both lists come from the same box and range, so index i is the same row in each.
  for (size_t i = 0; i < ring.rows.size(); ++i) ring.rows[i] = IntersectSpans(ring.rows[i], wedge.rows[i]);
  PaintRows(painter, ring, d->state.rop2, pen.color);
  return TRUE;
}

namespace {

// Pixels whose centres lie inside the polygon, by the DC's fill mode.
Rows PolygonRows(const POINT* pts, int n, int fillMode, RowRange range) {
  Rows out;
  // Reads the first point without a check, so n must be at least 1; Polygon refuses fewer than two
  // points.
  int minY = pts[0].y, maxY = pts[0].y;
  for (int i = 1; i < n; ++i) {
    minY = std::min(minY, pts[i].y);
    maxY = std::max(maxY, pts[i].y);
  }
  minY = std::max(minY, range.lo);
  maxY = std::min(maxY, range.hi);
  out.top = minY;
  // A polygon wholly outside the visible rows gives a negative height, which becomes an empty
  // list.
  out.rows.resize(std::max(0, maxY - minY));
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int y = minY; y < maxY; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      POINT a = pts[i], b = pts[(i + 1) % n];
      // A horizontal edge crosses no row centre, and skipping it also avoids a division by zero
      // below.
      if (a.y == b.y) continue;
      // The direction has to be read before the swap, which puts the upper point first and loses
      // it.
      int dir = b.y > a.y ? 1 : -1;
      if (a.y > b.y) std::swap(a, b);
      if (yc < a.y || yc >= b.y) continue;
      // Where the edge meets the row's centre line. For an edge from (0,0) to (4,8), row 2 has yc
      // = 2.5 and x = 1.25.
      xs.push_back({a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y), dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.x < q.x; });
    SpanList& row = out.rows[y - minY];
    int winding = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      winding += xs[k].dir;
      // WINDING fills where the edge directions do not cancel out; the other mode fills every
      // second gap between crossings. An area enclosed twice in the same direction is filled by
      // the first and left open by the second.
      bool inside = fillMode == WINDING ? winding != 0 : (k % 2) == 0;
      if (!inside) continue;
      // Picks the first pixel whose centre is at or right of the crossing: 1.25 gives pixel 1,
      // 1.75 gives pixel 2. Both ends round alike, so polygons sharing an edge neither overlap nor
      // leave a gap there.
      int x0 = static_cast<int>(std::ceil(xs[k].x - 0.5));
      int x1 = static_cast<int>(std::ceil(xs[k + 1].x - 0.5));
      if (x0 >= x1) continue;
      // In winding mode neighbouring gaps can both be inside; joining them keeps the row's spans
      // apart from each other.
      if (!row.empty() && row.back().x1 >= x0)
        row.back().x1 = std::max(row.back().x1, x1);
      else
        row.push_back({x0, x1});
    }
  }
  return out;
}

// Pixels a closed polyline through the points paints.
Rows OutlineRows(const POINT* pts, int n, RowRange range) {
  std::vector<POINT> pixels;
  for (int i = 0; i < n; ++i) {
    POINT a = pts[i], b = pts[(i + 1) % n];
    // An edge with an end out of reach is left out whole, which bounds the walk; the other edges
    // are still drawn.
    if (!WithinReach(a) || !WithinReach(b)) continue;
    int x = a.x, y = a.y, adx = std::abs(b.x - x), ady = std::abs(b.y - y);
    int sx = b.x > x ? 1 : -1, sy = b.y > y ? 1 : -1, err = (adx > ady ? adx : -ady) / 2;
    // Steps as Painter::Line does and leaves out the end point, which the next edge adds as its
    // start.
    for (int s = std::max(adx, ady); s > 0; --s) {
      // Pixels outside the range are walked but not stored, as the error term needs every step.
      if (y >= range.lo && y < range.hi) pixels.push_back({x, y});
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
  Rows out;
  if (pixels.empty()) return out;
  // Sorting by row, then column, lets one pass build the spans.
  std::sort(pixels.begin(), pixels.end(), [](POINT p, POINT q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
  out.top = pixels.front().y;
  out.rows.resize(pixels.back().y - out.top + 1);
  for (POINT p : pixels) {
    SpanList& row = out.rows[p.y - out.top];
    // Absorbs duplicates, where edges cross or meet, as well as neighbours: columns 3, 3 and 4
    // become [3, 5). Each pixel is then painted once in any raster mode.
    if (!row.empty() && row.back().x1 >= p.x)
      row.back().x1 = std::max(row.back().x1, p.x + 1);
    else
      row.push_back({p.x, p.x + 1});
  }
  return out;
}

}  // namespace

BOOL Polygon(HDC dc, const POINT* points, int count) {
  Dc* d = GetDc(dc);
  // Two points are accepted: they enclose no area, but the pen still draws the line between them.
  if (!d || !points || count < 2) return FALSE;
  PenUse pen = CurrentPen(*d);
  BrushUse brush = CurrentBrush(*d);
  Painter painter = d->MakePainter();
  Rows fill = PolygonRows(points, count, d->state.polyFillMode, VisibleRows(painter, 1));
  if (!pen.visible) {
    // Without a pen the fill keeps its full size, unlike the box figures, which lose a pixel in
    // each direction.
    if (brush.visible) PaintRows(painter, fill, d->state.rop2, brush.color);
    return TRUE;
  }
  Rows outline = OutlineRows(points, count, VisibleRows(painter, 1));
  // Removes the outline pixels from the fill, so a thin pen does not combine with brush colour
  // already painted below it.
  if (brush.visible) PaintRows(painter, Subtract(fill, outline), d->state.rop2, brush.color);
  if (pen.width <= 1) {
    PaintRows(painter, outline, d->state.rop2, pen.color);
  } else {
    // A wide pen paints edge by edge, and the modulo closes the figure from the last point to the
    // first.
    for (int i = 0; i < count; ++i)
      PaintRows(painter, WideLineRows(points[i], points[(i + 1) % count], pen.width, VisibleRows(painter, 0)),
                d->state.rop2, pen.color);
  }
  return TRUE;
}
