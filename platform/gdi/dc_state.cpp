// The drawing state of a DC: modes, colours, origins and device facts.
#include "dc.h"

using namespace platform;
using namespace platform::gdi;

int GetDeviceCaps(HDC dc, int index) {
  Dc* d = GetDc(dc);
  if (!d) return 0;
  bool mono = d->Mono();
  platform::Surface* s = d->Target();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    // The target is null for an Info DC or a memory DC without a bitmap, and the size is then
    // reported as 0.
    case HORZRES: return s ? s->width : 0;
    case VERTRES: return s ? s->height : 0;
    // Sizes in millimetres at the 96 pixels per inch the layer assumes.
    case HORZSIZE: return s ? s->width * 254 / 960 : 0;
    // 25.4 mm per inch over 96 pixels per inch is 254 / 960. Multiplying first keeps the
    // precision: 480 rows give 121920 / 960 = 127 mm.
    case VERTSIZE: return s ? s->height * 254 / 960 : 0;
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return mono ? 2 : -1;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the 36 x 36 aspect: the square root of 2592 is about 50.9, rounded to 51.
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

// The setter checks the handle but not the value. Where fail is 0, a caller cannot tell a bad
// handle from a stored 0, such as the default text alignment.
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
  // A mode out of range leaves the state as it was. The valid modes start at 1, so a result of 0
  // can only mean failure.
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
  // The upper bound 4 is HALFTONE. StretchDIBits hands the stored mode to StretchBlock without
  // checking it again, so the range is enforced here.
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

// MM_TEXT maps one logical unit to one pixel. As no other mode is accepted, the coordinate
// conversions only add and subtract origins and never scale.
int SetMapMode(HDC dc, int mode) { return GetDc(dc) && mode == MM_TEXT ? MM_TEXT : 0; }
int GetMapMode(HDC dc) { return GetDc(dc) ? MM_TEXT : 0; }

namespace {

// Puts x in the low word and y in the high word, keeping 16 bits of each. The point (-1, 2)
// becomes 0x0002FFFF, so callers must read the halves as signed.
DWORD Pack(POINT p) { return static_cast<DWORD>(MAKELONG(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y))); }

// The member pointer picks which origin to replace. The cached clip stays valid, because Clip()
// depends on the DC's origin and not on the viewport or window origin. A result of 0 means either
// a bad handle or a previous origin of (0, 0).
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
  // This is the surface position of device (0, 0), which Dx and Dy add to the viewport and window
  // origins.
  return d ? Pack(d->origin) : 0;
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
  Dc* d = GetDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  // Undoes DeviceX and DeviceY. With a viewport origin of 10 and a window origin of 3, device x 12
  // becomes 12 - 7 = 5, and LPtoDP turns 5 back into 12.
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
    // Stays 0 for DCs other than memory DCs: NewDc gives them no bitmap and SelectObject refuses
    // one.
    case OBJ_BITMAP: return d->state.bitmap;
    case OBJ_PAL: return GetStockObject(DEFAULT_PALETTE);
    default: return 0;
  }
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  if (!GetDc(dc) || !Get<PaletteObject>(palette)) return 0;
  // The palette is checked but not stored, so the reported previous palette is the default one
  // whatever was selected before.
  return GetStockObject(DEFAULT_PALETTE);
}

UINT RealizePalette(HDC dc) { return GetDc(dc) ? 0 : 0; }

COLORREF GetNearestColor(HDC dc, COLORREF color) {
  Dc* d = GetDc(dc);
  if (!d) return CLR_INVALID;
  // Converts to a target pixel and back, so the caller sees the colour that would really be drawn.
  // On a monochrome DC that includes the reduction by ToMonoPixel.
  return ToColorRef(d->DevicePixel(color));
}

