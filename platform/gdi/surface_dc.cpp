// The window layer's DCs over surfaces it owns, and bitmap pixels.
#include "dc.h"
#include "platform/gdi_surface.h"

using namespace platform::gdi;

namespace platform {

HDC CreateSurfaceDC(Surface& surface, POINT origin, const Region& visible) {
  HDC h = NewDc(DcKind::Surface, &surface);
  if (Dc* d = GetDc(h)) {
    d->origin = origin;
    d->visible = visible;
  }
  return h;
}

// Accepts surface DCs alone. InvalidateClip has to follow the change, here and in
// SetDCVisibleRegion, so that a clip worked out from the old values is not used again.
BOOL SetDCOrigin(HDC dc, POINT origin) {
  Dc* d = GetDc(dc);
  if (!d || d->kind != DcKind::Surface) return FALSE;
  d->origin = origin;
  d->InvalidateClip();
  return TRUE;
}

// Works for any kind of DC; an unknown handle gives (0, 0), which can't be told from a real zero
// origin.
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

// The pointer leads into the bitmap object itself, so it must not outlive that object.
Surface* BitmapSurface(HBITMAP bitmap) {
  auto* bm = Get<BitmapObject>(bitmap);
  return bm ? &bm->surface : nullptr;
}

bool IsMonochromeBitmap(HBITMAP bitmap) {
  auto* bm = Get<BitmapObject>(bitmap);
  return bm && bm->mono;
}

}  // namespace platform
