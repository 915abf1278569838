// Device contexts: creation, selection of objects, saved states, and the
// screen that display DCs draw on.
#include "dc.h"

#include <cstring>

#include "platform/gdi_surface.h"

namespace platform::gdi {
namespace {

// The pointer lives in a function-local static handed out by reference, so SetScreenSurface
// assigns through this same function. It is borrowed: nothing here frees the surface.
Surface*& Screen() {
  static Surface* screen = nullptr;
  return screen;
}

// Display DCs without a registered screen draw here.
Surface& FallbackScreen() {
  static Surface fallback(640, 480, 0);
  return fallback;
}

// Dc::Target asks for this anew on each call, so a live display DC follows a later
// SetScreenSurface, and registering null brings back the fallback.
Surface* DisplaySurface() { return Screen() ? Screen() : &FallbackScreen(); }

}  // namespace

Surface* Dc::Target() {
  switch (kind) {
    // A memory DC draws on whichever bitmap is selected into it. The result is null when the
    // handle does not name a bitmap, and callers have to allow for that.
    case DcKind::Memory: {
      auto* bm = Get<BitmapObject>(state.bitmap);
      return bm ? &bm->surface : nullptr;
    }
    case DcKind::Surface:
      return surface;
    case DcKind::Display:
      return DisplaySurface();
    case DcKind::Info:
      return nullptr;
  }
  return nullptr;
}

bool Dc::Mono() {
  if (kind != DcKind::Memory) return false;
  auto* bm = Get<BitmapObject>(state.bitmap);
  return bm && bm->mono;
}

const Region& Dc::Clip() {
  // The cache is matched by surface address and size only. A change to visible, origin or
  // state.clip does not show there, so code that changes one of them must call InvalidateClip.
  Surface* s = Target();
  // The screen may be registered, replaced or resized under a live DC.
  if (clipValid_ && s == clipSurface_ && (!s || (s->width == clipWidth_ && s->height == clipHeight_)))
    return clipCache_;
  if (!s) {
    clipCache_ = Region();
  } else {
    Region r(0, 0, s->width, s->height);
    if (visible) r = r.Intersect(*visible);
    if (state.clip) {
      // The clip is in device coordinates but the other regions are in surface coordinates, so a
      // copy is shifted first. With origin (100, 50), a clip starting at (0, 0) starts at surface
      // pixel (100, 50).
      Region c = *state.clip;
      c.Offset(origin.x, origin.y);
      r = r.Intersect(c);
    }
    clipCache_ = std::move(r);
  }
  clipSurface_ = s;
  clipWidth_ = s ? s->width : 0;
  clipHeight_ = s ? s->height : 0;
  clipValid_ = true;
  return clipCache_;
}

Painter Dc::MakePainter() {
  Surface* s = Target();
  // The painter is given the address of the cached region, so a later Clip() call that rebuilds
  // the cache changes what is behind that address.
  const Region& clip = Clip();
  return Painter(s, &clip, Dx(), Dy());
}

void Retain(HGDIOBJ object, HDC dc) {
  Entry* e = Lookup(object);
  if (!e) return;
  ++e->selections;
  if (auto* bm = std::get_if<BitmapObject>(&e->object); bm && !e->stock) bm->selectedInto = dc;
}

void Release(HGDIOBJ object) {
  Entry* e = Lookup(object);
  if (!e || e->selections == 0) return;
  // The owner is cleared only with the last reference. A bitmap still held by a saved state
  // therefore stays barred from other DCs.
  if (--e->selections == 0)
    if (auto* bm = std::get_if<BitmapObject>(&e->object)) bm->selectedInto = 0;
}

void RetainState(const DcState& s, HDC dc) {
  for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap}) Retain(h, dc);
}

void ReleaseState(const DcState& s) {
  for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap}) Release(h);
}

HDC NewDc(DcKind kind, Surface* surface) {
  auto dc = std::make_unique<Dc>();
  dc->kind = kind;
  dc->surface = surface;
  dc->state.pen = DefaultPen();
  dc->state.brush = DefaultBrush();
  dc->state.font = DefaultFont();
  if (kind == DcKind::Memory) dc->state.bitmap = DefaultBitmap();
  // The DC moves into the object table before its handle is known, and Retain needs that handle,
  // hence the copy. If AddObject returns 0, nothing has been retained.
  DcState initial = dc->state;
  HDC h = AddObject(Entry{std::move(dc)});
  if (h) RetainState(initial, h);
  return h;
}

void FreeDc(HDC handle) {
  Dc* dc = GetDc(handle);
  if (!dc) return;
  // Each saved state holds references of its own from SaveDC, so these are given back along with
  // the current ones.
  ReleaseState(dc->state);
  for (const DcState& s : dc->saved) ReleaseState(s);
  RemoveObject(handle);
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace {

bool IsDisplayName(LPCSTR name) {
  if (!name) return false;
  const char* want = "DISPLAY";
  // Clearing bit 0x20 turns lower-case letters into capitals, so "display" matches. Both strings
  // must also end together, which rejects "DISP" and "DISPLAYS".
  for (; *name && *want; ++name, ++want)
    if ((*name & ~0x20) != *want) return false;
  return *name == 0 && *want == 0;
}

}  // namespace

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
  // Only the screen is a device here; printers are not.
  if (!IsDisplayName(driver) && !IsDisplayName(device)) return 0;
  return NewDc(DcKind::Display, nullptr);
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
  return CreateDC(driver, device, output, init);
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc != 0 && !GetDc(dc)) return 0;
  return NewDc(DcKind::Memory, nullptr);
}

BOOL DeleteDC(HDC dc) {
  Dc* d = GetDc(dc);
  if (!d || d->kind == DcKind::Surface) return FALSE;  // surface DCs belong to the window layer
  FreeDc(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc* d = GetDc(dc);
  Entry* e = Lookup(object);
  if (!d || !e) return 0;
  HGDIOBJ* slot = nullptr;
  if (std::holds_alternative<PenObject>(e->object)) {
    slot = &d->state.pen;
  } else if (std::holds_alternative<BrushObject>(e->object)) {
    slot = &d->state.brush;
  } else if (std::holds_alternative<FontObject>(e->object)) {
    slot = &d->state.font;
  } else if (auto* bm = std::get_if<BitmapObject>(&e->object)) {
    if (d->kind != DcKind::Memory) return 0;
    // A bitmap is in at most one DC at a time.
    if (!e->stock && bm->selectedInto != 0 && bm->selectedInto != dc) return 0;
    slot = &d->state.bitmap;
    d->InvalidateClip();
  } else if (std::holds_alternative<RegionObject>(e->object)) {
    // Regions have no slot in the state: the result of SelectClipRgn is returned in place of a
    // previous handle.
    return static_cast<HGDIOBJ>(SelectClipRgn(dc, object));
  } else {
    return 0;
  }
  HGDIOBJ previous = *slot;
  if (previous == object) return previous;
  Retain(object, dc);
  *slot = object;
  Release(previous);
  return previous;
}

int SaveDC(HDC dc) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  d->saved.push_back(d->state);
  // The copy names the same objects, so they are counted once more. The returned depth is the
  // number RestoreDC takes to come back to this state.
  RetainState(d->state, dc);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  int depth = static_cast<int>(d->saved.size());
  // With three saved states, -1 gives 3 - 1 + 1 = 3 and -3 gives 1. Zero fails the range check
  // below.
  int target = saved < 0 ? depth + saved + 1 : saved;  // -1 is the latest
  if (target < 1 || target > depth) return FALSE;
  while (static_cast<int>(d->saved.size()) > target) {
    ReleaseState(d->saved.back());
    d->saved.pop_back();
  }
  // Only the outgoing state is released. The references of the saved state pass to the current one
  // with the move, so they are neither retained nor released here.
  ReleaseState(d->state);
  d->state = std::move(d->saved.back());
  d->saved.pop_back();
  d->InvalidateClip();
  return TRUE;
}

namespace platform {

void SetScreenSurface(Surface* screen) { Screen() = screen; }
Surface* ScreenSurface() { return Screen(); }

}  // namespace platform
