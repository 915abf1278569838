// Showing packed DIBs: stretched, as a mask, and embossed into what is
// already on the DC (through the shared picture).
#include "dib_layout.h"
#include "platform/gdi.h"
#include "velkat10/velkat10.h"

namespace {

// Without DIB_KEEPASPECT the image is stretched to the full rectangle.
RECT Fitted(const void* dib, const RECT& rect, WORD flags) {
  if (!(flags & DIB_KEEPASPECT)) return rect;
  RECT size;
  GETDIBSIZE(dib, &size);
  return velkat10::FitAspect(rect, size.right, size.bottom);
}

// Treats the image as a dark shape on white. The picture's left half gets the inverted image
// filled with `fill` or the present background, the right half the plain image as a mask. Shifted
// stamps of the mask draw the light and dark rims on the DC, then the filled shape is added.
BOOL Emboss(HDC dc, const void* dib, const void* fill, const RECT& rect, WORD flags) {
  const RECT r = Fitted(dib, rect, flags);
  const int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
  // With -1 the light stamps go to the lower right and the dark ones to the upper left, so the
  // shape looks sunk; 1 swaps the sides.
  const int d = (flags & DIB_REVERSERELIEF) ? 1 : -1;
  HDC pic = BUILDBACKPIC(2 * w, h);
  const RECT left = {0, 0, w, h}, right = {w, 0, 2 * w, h};
  SHOWDIB(pic, dib, &left, NOTSRCCOPY);
  SHOWDIB(pic, dib, &right, SRCCOPY);
  if (fill != nullptr) {
    RECT fillSize;
    GETDIBSIZE(fill, &fillSize);
    SHOWDIB(pic, fill, &fillSize, SRCAND);
  } else {
    // Must read the DC before the stamps below change it.
    BitBlt(pic, 0, 0, w, h, dc, x, y, SRCAND);
  }
  struct Stamp {
    int dx, dy;
    bool lighten;
  };
  // The last stamp is dark, leaving the inside of the shape black, so that the final SRCPAINT
  // shows the fill there unmixed.
  const Stamp stamps[] = {{-d, -d, true}, {-d, 0, true}, {d, d, false}, {d, 0, false}, {0, -d, true}, {0, d, false}};
  for (const Stamp& s : stamps) {
    BitBlt(dc, x + s.dx, y + s.dy, w, h, pic, w, 0, SRCAND);
    // The AND blackens the shape, then MERGEPAINT ORs in the inverted mask and turns it white; the
    // white surround changes nothing in either step.
    if (s.lighten) BitBlt(dc, x + s.dx, y + s.dy, w, h, pic, w, 0, MERGEPAINT);
  }
  return BitBlt(dc, x, y, w, h, pic, 0, 0, SRCPAINT);
}

}  // namespace

extern "C" {

int WINAPI SHOWDIB(HDC dc, const void FAR* dib, LPCRECT rect, DWORD rop) {
  if (dib == nullptr) return 0;
  RECT size;
  GETDIBSIZE(dib, &size);
  // This mode drops surplus rows and columns when shrinking instead of combining them, so no mixed
  // colours arise.
  SetStretchBltMode(dc, COLORONCOLOR);
  return StretchDIBits(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0, 0,
                       size.right, size.bottom, GETDIBBITSADDR(dib), static_cast<const BITMAPINFO*>(dib),
                       DIB_RGB_COLORS, rop);
}

int WINAPI SHOWMASKEDDIB(HDC dc, const void FAR* dib, LPCRECT rect, WORD flags) {
  if (dib == nullptr) return 0;
  const RECT r = Fitted(dib, *rect, flags);
  // Under SRCAND white pixels leave the DC as it is and black ones turn it black.
  return SHOWDIB(dc, dib, &r, SRCAND);
}

BOOL WINAPI SHOWIMPRESSEDDIB(HDC dc, const void FAR* dib, LPCRECT rect, WORD flags) {
  if (dib == nullptr) return 0;
  return Emboss(dc, dib, nullptr, *rect, flags);
}

BOOL WINAPI SHOWIMPRESSEDFILLDIB(HDC dc, const void FAR* dib, const void FAR* fill, LPCRECT rect, WORD flags) {
  // A null fill is refused here, because Emboss would take it to mean the present background.
  if (dib == nullptr || fill == nullptr) return 0;
  return Emboss(dc, dib, fill, *rect, flags);
}

}  // extern "C"
