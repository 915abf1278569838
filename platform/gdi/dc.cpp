// Device contexts: creation, selection of objects, saved states and the
// surface DCs of the window layer.
#include "dc.h"

#include <cstring>

#include "platform/gdi_surface.h"

namespace platform::gdi {
namespace {

Surface*& Screen() {
  static Surface* screen = nullptr;
  return screen;
}

// Display DCs without a registered screen draw here.
Surface& FallbackScreen() {
  static Surface fallback(640, 480, 0);
  return fallback;
}

Surface* DisplaySurface() { return Screen() ? Screen() : &FallbackScreen(); }

}  // namespace

Surface* Dc::Target() {
  switch (kind) {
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
  DcState initial = dc->state;
  HDC h = AddObject(Entry{std::move(dc)});
  if (h) RetainState(initial, h);
  return h;
}

void FreeDc(HDC handle) {
  Dc* dc = GetDc(handle);
  if (!dc) return;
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
  RetainState(d->state, dc);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  int depth = static_cast<int>(d->saved.size());
  int target = saved < 0 ? depth + saved + 1 : saved;  // -1 is the latest
  if (target < 1 || target > depth) return FALSE;
  while (static_cast<int>(d->saved.size()) > target) {
    ReleaseState(d->saved.back());
    d->saved.pop_back();
  }
  ReleaseState(d->state);
  d->state = std::move(d->saved.back());
  d->saved.pop_back();
  d->InvalidateClip();
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  bool mono = d->Mono();
  platform::Surface* s = d->Target();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return s ? s->width : 0;
    case VERTRES: return s ? s->height : 0;
    // Sizes in millimetres at the 96 pixels per inch the layer assumes.
    case HORZSIZE: return s ? s->width * 254 / 960 : 0;
    case VERTSIZE: return s ? s->height * 254 / 960 : 0;
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return mono ? 2 : -1;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    default: return 0;
  }
}

#define DC_STATE_ACCESSORS(Type, SetName, GetName, field, fail) \
  Type SetName(HDC dc, Type value) {                            \
    Dc* d = GetDc(dc);                                          \
    if (!d) return fail;                                        \
    Type previous = d->state.field;                             \
    d->state.field = value;                                     \
    return previous;                                            \
  }                                                             \
  Type GetName(HDC dc) {                                        \
    Dc* d = GetDc(dc);                                          \
    return d ? d->state.field : fail;                           \
  }

DC_STATE_ACCESSORS(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
DC_STATE_ACCESSORS(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
DC_STATE_ACCESSORS(UINT, SetTextAlign, GetTextAlign, textAlign, 0)
DC_STATE_ACCESSORS(int, SetTextCharacterExtra, GetTextCharacterExtra, charExtra, 0)
#undef DC_STATE_ACCESSORS

int SetROP2(HDC dc, int mode) {
  Dc* d = GetDc(dc);
  if (!d || mode < R2_BLACK || mode > R2_WHITE) return 0;
  int previous = d->state.rop2;
  d->state.rop2 = mode;
  return previous;
}
int GetROP2(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? d->state.rop2 : 0;
}

int SetBkMode(HDC dc, int mode) {
  Dc* d = GetDc(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = d->state.bkMode;
  d->state.bkMode = mode;
  return previous;
}
int GetBkMode(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? d->state.bkMode : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
  Dc* d = GetDc(dc);
  if (!d || mode < BLACKONWHITE || mode > 4) return 0;
  int previous = d->state.stretchMode;
  d->state.stretchMode = mode;
  return previous;
}
int GetStretchBltMode(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? d->state.stretchMode : 0;
}

int SetPolyFillMode(HDC dc, int mode) {
  Dc* d = GetDc(dc);
  if (!d || (mode != ALTERNATE && mode != WINDING)) return 0;
  int previous = d->state.polyFillMode;
  d->state.polyFillMode = mode;
  return previous;
}
int GetPolyFillMode(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? d->state.polyFillMode : 0;
}

int SetMapMode(HDC dc, int mode) { return GetDc(dc) && mode == MM_TEXT ? MM_TEXT : 0; }
int GetMapMode(HDC dc) { return GetDc(dc) ? MM_TEXT : 0; }

namespace {

DWORD Pack(POINT p) { return static_cast<DWORD>(MAKELONG(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y))); }

DWORD SetOrigin(HDC dc, POINT DcState::*field, int x, int y) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  POINT previous = d->state.*field;
  d->state.*field = POINT{x, y};
  return Pack(previous);
}

}  // namespace

DWORD SetViewportOrg(HDC dc, int x, int y) { return SetOrigin(dc, &DcState::viewportOrg, x, y); }
DWORD SetWindowOrg(HDC dc, int x, int y) { return SetOrigin(dc, &DcState::windowOrg, x, y); }
DWORD GetViewportOrg(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? Pack(d->state.viewportOrg) : 0;
}
DWORD GetWindowOrg(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? Pack(d->state.windowOrg) : 0;
}
DWORD GetDCOrg(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? Pack(d->origin) : 0;
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
  Dc* d = GetDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x -= d->state.viewportOrg.x - d->state.windowOrg.x;
    points[i].y -= d->state.viewportOrg.y - d->state.windowOrg.y;
  }
  return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
  Dc* d = GetDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x = d->DeviceX(points[i].x);
    points[i].y = d->DeviceY(points[i].y);
  }
  return TRUE;
}

DWORD GetCurrentPosition(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? Pack(d->state.position) : 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  switch (kind) {
    case OBJ_PEN: return d->state.pen;
    case OBJ_BRUSH: return d->state.brush;
    case OBJ_FONT: return d->state.font;
    case OBJ_BITMAP: return d->state.bitmap;
    case OBJ_PAL: return GetStockObject(DEFAULT_PALETTE);
    default: return 0;
  }
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  if (!GetDc(dc) || !Get<PaletteObject>(palette)) return 0;
  return GetStockObject(DEFAULT_PALETTE);
}

UINT RealizePalette(HDC dc) { return GetDc(dc) ? 0 : 0; }

COLORREF GetNearestColor(HDC dc, COLORREF color) {
  Dc* d = GetDc(dc);
  if (!d) return CLR_INVALID;
  return ToColorRef(d->DevicePixel(color));
}

namespace platform {

HDC CreateSurfaceDC(Surface& surface, POINT origin, const Region& visible) {
  HDC h = NewDc(DcKind::Surface, &surface);
  if (Dc* d = GetDc(h)) {
    d->origin = origin;
    d->visible = visible;
  }
  return h;
}

BOOL SetDCOrigin(HDC dc, POINT origin) {
  Dc* d = GetDc(dc);
  if (!d || d->kind != DcKind::Surface) return FALSE;
  d->origin = origin;
  d->InvalidateClip();
  return TRUE;
}

POINT GetDCOrigin(HDC dc) {
  Dc* d = GetDc(dc);
  return d ? d->origin : POINT{0, 0};
}

BOOL SetDCVisibleRegion(HDC dc, const Region& visible) {
  Dc* d = GetDc(dc);
  if (!d || d->kind != DcKind::Surface) return FALSE;
  d->visible = visible;
  d->InvalidateClip();
  return TRUE;
}

BOOL ReleaseSurfaceDC(HDC dc) {
  Dc* d = GetDc(dc);
  if (!d || d->kind != DcKind::Surface) return FALSE;
  FreeDc(dc);
  return TRUE;
}

Surface* BitmapSurface(HBITMAP bitmap) {
  auto* bm = Get<BitmapObject>(bitmap);
  return bm ? &bm->surface : nullptr;
}

bool IsMonochromeBitmap(HBITMAP bitmap) {
  auto* bm = Get<BitmapObject>(bitmap);
  return bm && bm->mono;
}

void SetScreenSurface(Surface* screen) { Screen() = screen; }
Surface* ScreenSurface() { return Screen(); }

}  // namespace platform
