// Regions: the painter's clip shapes and the window layer's visible regions.
// platform::Region is a value type (a y-x banded set of non-overlapping
// rectangles); the HRGN functions below wrap it in GDI objects for programs.
#pragma once

#include <span>
#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace platform {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);
  Region(int left, int top, int right, int bottom) : Region(RECT{left, top, right, bottom}) {}

  bool Empty() const { return rects_.empty(); }
  // Rectangles sorted by top, then left; bands of equal top/bottom.
  std::span<const RECT> Rects() const { return rects_; }
  RECT Bounds() const;  // {0,0,0,0} when empty
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  bool IsRect() const { return rects_.size() == 1; }

  void Offset(int dx, int dy);
  Region Union(const Region& other) const;
  Region Intersect(const Region& other) const;
  Region Subtract(const Region& other) const;
  Region Xor(const Region& other) const;
  Region Intersect(const RECT& r) const { return Intersect(Region(r)); }
  Region Subtract(const RECT& r) const { return Subtract(Region(r)); }
  Region Union(const RECT& r) const { return Union(Region(r)); }

  bool operator==(const Region& other) const;

 private:
  enum class Op { Union, Intersect, Subtract, Xor };
  static Region Combine(const Region& a, const Region& b, Op op);
  std::vector<RECT> rects_;
};

// The region behind an HRGN, or nullptr for a handle that is not a region.
const Region* RegionOf(HRGN rgn);
// Replaces the region behind an HRGN; FALSE for a handle that is not a region.
BOOL SetRegion(HRGN rgn, const Region& region);
// A new HRGN holding a copy of the region (0 when the table is full).
HRGN CreateRegionObject(const Region& region);

}  // namespace platform

// Region kinds returned by the region functions.
constexpr int RGN_ERROR = 0;
#ifndef ERROR
#define ERROR 0
#endif
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* rect);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);

#pragma GCC visibility pop
