// Region algebra. Every operation cuts both operands at the union of their
// band edges, combines the x-intervals of each band, and merges vertically
// adjacent bands with equal intervals, so results are canonical and
// comparable with ==.
#include "platform/region.h"

#include <algorithm>

namespace platform {
namespace {

// A half-open interval [x0, x1). Combine uses the equality to detect that two bands have the same
// shape.
struct Span {
  int x0, x1;
  bool operator==(const Span&) const = default;
};

// Intervals of `rects` that cover the band [y0, y1); the band lies inside
// bands of the region because y0, y1 come from the union of band edges.
void SpansAt(std::span<const RECT> rects, int y0, int y1, std::vector<Span>& out) {
  out.clear();
  for (const RECT& r : rects) {
    // Rectangles are ordered by top, so no later one can reach this band.
    if (r.top > y0) break;
    if (r.top <= y0 && r.bottom >= y1) out.push_back({r.left, r.right});
  }
}

// Cuts the line at every interval edge and asks `keep` about each piece. Testing the left end of a
// piece is enough, since neither operand changes between two neighbouring edges. For Xor of [0,10)
// and [5,15) the edges are 0, 5, 10 and 15; [0,5) and [10,15) are kept and [5,10) is dropped.
template <class Keep>
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Keep keep, std::vector<Span>& out) {
  out.clear();
  std::vector<int> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (const Span& s : a) xs.insert(xs.end(), {s.x0, s.x1});
  for (const Span& s : b) xs.insert(xs.end(), {s.x0, s.x1});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const std::vector<Span>& v, int x) {
    for (const Span& s : v)
      if (x >= s.x0 && x < s.x1) return true;
    return false;
  };
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    int x0 = xs[i], x1 = xs[i + 1];
    if (!keep(inside(a, x0), inside(b, x0))) continue;
    // Joins pieces that touch, so the union of [0,10) and [10,20) is one span. Without this, equal
    // areas could end up as different rectangle lists and operator== would tell them apart.
    if (!out.empty() && out.back().x1 == x0)
      out.back().x1 = x1;
    else
      out.push_back({x0, x1});
  }
}

}  // namespace

Region::Region(const RECT& r) {
  // An empty or inverted rectangle becomes the empty region, so no degenerate rectangle enters the
  // list.
  if (r.left < r.right && r.top < r.bottom) rects_.push_back(r);
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  // The first rectangle already has the smallest top, so the loop leaves top alone. Bottom and the
  // sides can come from any rectangle.
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_) {
    // The order by top ends the search early; a list out of order would make this miss points.
    if (r.top > y) break;
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

bool Region::Intersects(const RECT& q) const {
  for (const RECT& r : rects_) {
    if (r.top >= q.bottom) break;
    // Strict comparisons on half-open edges: rectangles that merely touch do not intersect.
    if (r.bottom > q.top && r.left < q.right && r.right > q.left) return true;
  }
  return false;
}

// Moving every rectangle by the same amount keeps their order and the merged form, so nothing is
// rebuilt.
void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

// Walks the bands between neighbouring y edges and builds a new region, leaving both operands
// untouched. The union of (0,0,10,10) and (5,5,15,15) has the edges 0, 5, 10 and 15 and gives
// three bands: x 0 to 10, then 0 to 15, then 5 to 15.
Region Region::Combine(const Region& a, const Region& b, Op op) {
  std::vector<int> ys;
  ys.reserve((a.rects_.size() + b.rects_.size()) * 2);
  for (const RECT& r : a.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECT& r : b.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  auto keep = [op](bool inA, bool inB) {
    switch (op) {
      case Op::Union: return inA || inB;
      case Op::Intersect: return inA && inB;
      case Op::Subtract: return inA && !inB;
      case Op::Xor: return inA != inB;
    }
    return false;
  };

  // `previous` holds the spans of the last band written, `previousStart` the index of its first
  // rectangle and `previousBottom` its lower edge. The three must change together for the vertical
  // merge to work.
  Region result;
  std::vector<Span> sa, sb, band, previous;
  size_t previousStart = 0;
  int previousBottom = 0;
  // Only rectangles that can still cover the band are scanned.
  size_t firstA = 0, firstB = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    while (firstA < a.rects_.size() && a.rects_[firstA].bottom <= y0) ++firstA;
    while (firstB < b.rects_.size() && b.rects_[firstB].bottom <= y0) ++firstB;
    SpansAt(std::span(a.rects_).subspan(firstA), y0, y1, sa);
    SpansAt(std::span(b.rects_).subspan(firstB), y0, y1, sb);
    std::sort(sa.begin(), sa.end(), [](Span l, Span r) { return l.x0 < r.x0; });
    std::sort(sb.begin(), sb.end(), [](Span l, Span r) { return l.x0 < r.x0; });
    CombineSpans(sa, sb, keep, band);
    // A gap ends the merge: the band after it must start new rectangles even if its spans match
    // those above the gap.
    if (band.empty()) {
      previous.clear();
      continue;
    }
    if (!previous.empty() && previousBottom == y0 && band == previous) {
      // Same spans directly below: all rectangles of the previous band grow down instead of new
      // ones being added. Bands 0 to 5 and 5 to 10, both with x 0 to 10, become one rectangle 0 to
      // 10 high.
      for (size_t k = previousStart; k < result.rects_.size(); ++k) result.rects_[k].bottom = y1;
    } else {
      previousStart = result.rects_.size();
      for (const Span& s : band) result.rects_.push_back(RECT{s.x0, y0, s.x1, y1});
      previous = band;
    }
    previousBottom = y1;
  }
  return result;
}

Region Region::Union(const Region& other) const { return Combine(*this, other, Op::Union); }
Region Region::Intersect(const Region& other) const {
  // The common case, two plain rectangles, needs no band walk.
  if (IsRect() && other.IsRect()) {
    const RECT& a = rects_[0];
    const RECT& b = other.rects_[0];
    // Rectangles that do not overlap give an inverted RECT here, which the constructor turns into
    // the empty region.
    return Region(RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)});
  }
  return Combine(*this, other, Op::Intersect);
}
Region Region::Subtract(const Region& other) const { return Combine(*this, other, Op::Subtract); }
Region Region::Xor(const Region& other) const { return Combine(*this, other, Op::Xor); }

// Comparing the lists in order is enough because equal areas have equal lists, as long as every
// region is kept in the merged form.
bool Region::operator==(const Region& other) const {
  if (rects_.size() != other.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const RECT& a = rects_[i];
    const RECT& b = other.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

}  // namespace platform
