// HRGN objects over platform::Region, and the clip-region calls of DCs.
#include <algorithm>

#include "dc.h"

namespace platform {

// The pointer leads into the object table and is only borrowed: it must not be kept past changes
// to the table. A handle of another kind gives nullptr.
const Region* RegionOf(HRGN rgn) {
  auto* r = gdi::Get<gdi::RegionObject>(rgn);
  return r ? &r->region : nullptr;
}

// Replaces the contents while the handle stays the same. Returns FALSE and changes nothing if the
// handle is not a region.
BOOL SetRegion(HRGN rgn, const Region& region) {
  auto* r = gdi::Get<gdi::RegionObject>(rgn);
  if (!r) return FALSE;
  r->region = region;
  return TRUE;
}

// Copies the region into a new table entry; the result is 0 when no handle is left.
HRGN CreateRegionObject(const Region& region) { return gdi::AddObject(gdi::Entry{gdi::RegionObject{region}}); }

}  // namespace platform

using namespace platform;
using namespace platform::gdi;

namespace {

// The result code shared by the region and clip calls. Zero rectangles, one rectangle and several
// each have their own code; ERROR is kept for bad handles and arguments.
int KindOf(const Region& r) { return r.Empty() ? NULLREGION : r.IsRect() ? SIMPLEREGION : COMPLEXREGION; }

// Accepts corners in any order: (10, 0, 0, 5) becomes (0, 0, 10, 5). Equal edges still give an
// empty region.
Region Normalized(int left, int top, int right, int bottom) {
  return Region(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return CreateRegionObject(Normalized(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return 0;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  SetRegion(rgn, Normalized(left, top, right, bottom));
}

// The destination must already be a region object, since its contents are replaced and no handle
// is created. On ERROR it keeps its old contents.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto* d = Get<RegionObject>(dest);
  const Region* a = RegionOf(src1);
  if (!d || !a) return ERROR;
  // A copy uses one source only, so src2 is not looked up and may be any value.
  if (mode == RGN_COPY) {
    d->region = *a;
    return KindOf(d->region);
  }
  const Region* b = RegionOf(src2);
  if (!b) return ERROR;
  switch (mode) {
    // Each operation returns a new region before the assignment, so dest may be the same handle as
    // src1 or src2.
    case RGN_AND: d->region = a->Intersect(*b); break;
    case RGN_OR: d->region = a->Union(*b); break;
    case RGN_XOR: d->region = a->Xor(*b); break;
    case RGN_DIFF: d->region = a->Subtract(*b); break;
    default: return ERROR;
  }
  return KindOf(d->region);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  auto* r = Get<RegionObject>(rgn);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return KindOf(r->region);
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  const Region* r = RegionOf(rgn);
  if (!r || !rect) return ERROR;
  *rect = r->Bounds();
  return KindOf(*r);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  const Region* r = RegionOf(rgn);
  return r && r->Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  const Region* r = RegionOf(rgn);
  return r && rect && r->Intersects(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  const Region* ra = RegionOf(a);
  const Region* rb = RegionOf(b);
  return ra && rb && *ra == *rb;
}

// ---- Clipping of DCs. Clip regions are in device coordinates; the
// rectangle calls take logical ones.

namespace {

// The clip a DC has when none is set: everything. The visible region the
// window layer sets is applied on top, so it may change later without the
// program's clip going stale.
Region Unclipped() {
  // 2^28 lies far outside any surface yet leaves room in an int for offsets to be added without
  // overflow.
  constexpr int kFar = 1 << 28;
  return Region(-kFar, -kFar, kFar, kFar);
}

}  // namespace

// A zero handle removes the program's clip, while an invalid one returns ERROR and leaves the clip
// as it was. The returned kind describes d->Clip(), not just the region passed in.
int SelectClipRgn(HDC dc, HRGN region) {
  Dc* d = GetDc(dc);
  if (!d) return ERROR;
  if (region == 0) {
    d->state.clip.reset();
  } else {
    const Region* r = RegionOf(region);
    if (!r) return ERROR;
    d->state.clip = *r;  // the DC keeps its own copy
  }
  // Follows each change of state.clip and comes before Clip() is read, so that the returned kind
  // reflects the new clip.
  d->InvalidateClip();
  return KindOf(d->Clip());
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = GetDc(dc);
  if (!d) return ERROR;
  // Corners are sorted after the conversion to device coordinates, the space in which state.clip
  // is stored.
  Region r = Normalized(d->DeviceX(left), d->DeviceY(top), d->DeviceX(right), d->DeviceY(bottom));
  // With no clip set there is nothing to cut, so the cut starts from the region that covers
  // everything.
  d->state.clip = d->state.clip ? d->state.clip->Intersect(r) : Unclipped().Intersect(r);
  d->InvalidateClip();
  return KindOf(d->Clip());
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = GetDc(dc);
  if (!d) return ERROR;
  Region r = Normalized(d->DeviceX(left), d->DeviceY(top), d->DeviceX(right), d->DeviceY(bottom));
  // Cutting a hole into the unclipped region leaves four rectangles: one above, one on each side
  // and one below.
  d->state.clip = d->state.clip ? d->state.clip->Subtract(r) : Unclipped().Subtract(r);
  d->InvalidateClip();
  return KindOf(d->Clip());
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  Dc* d = GetDc(dc);
  if (!d) return ERROR;
  // An unset clip means everything and stays unset when moved; the call then only reports the
  // current kind.
  if (!d->state.clip) return KindOf(d->Clip());
  d->state.clip->Offset(dx, dy);
  d->InvalidateClip();
  return KindOf(d->Clip());
}

int GetClipBox(HDC dc, RECT* rect) {
  Dc* d = GetDc(dc);
  if (!d || !rect) return ERROR;
  // The box is that of the combined clip, moved back to logical coordinates. The empty case is
  // handled apart, because subtracting the offset would turn the zero box into (-dx, -dy, -dx,
  // -dy).
  Region r = d->Clip();
  RECT b = r.Bounds();
  int dx = d->Dx(), dy = d->Dy();
  *rect = r.Empty() ? RECT{0, 0, 0, 0} : RECT{b.left - dx, b.top - dy, b.right - dx, b.bottom - dy};
  return KindOf(r);
}

BOOL PtVisible(HDC dc, int x, int y) {
  Dc* d = GetDc(dc);
  // The point is logical and Clip() is in device coordinates, so the offset is added first.
  return d && d->Clip().Contains(x + d->Dx(), y + d->Dy());
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  Dc* d = GetDc(dc);
  if (!d || !rect) return FALSE;
  RECT r{rect->left + d->Dx(), rect->top + d->Dy(), rect->right + d->Dx(), rect->bottom + d->Dy()};
  return d->Clip().Intersects(r);
}
