// Relief, shadowed and centred text in the eight effect styles.
#include <cstring>

#include "gdi_scope.h"
#include "velkat10/velkat10.h"

namespace {

// Draws text several times in different colours to give it relief or a shadow, and centres it in a
// box. The centring function measures the text, finds its top left corner and passes that to the
// relief or shadow function by style number. The coloured copies go down first and the face last,
// so that the face stays on top. The DC keeps the last text colour set, and its background mode is
// left as the caller had it.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDarkText = RGB(160, 160, 160);
constexpr COLORREF kBrightText = RGB(224, 224, 224);
constexpr COLORREF kOrangeText = RGB(255, 127, 0);
constexpr COLORREF kYellowText = RGB(255, 255, 0);

BOOL Out(HDC dc, int x, int y, LPCSTR text) { return TextOut(dc, x, y, text, static_cast<int>(strlen(text))); }

}  // namespace

extern "C" {

BOOL WINAPI ENGRAVETEXT(HDC dc, LPCSTR text, int x, int y, int, COLORREF textColour, COLORREF upperLeft,
                        COLORREF lowerRight) {
  SetTextColor(dc, upperLeft);
  Out(dc, x - 1, y - 1, text);
  Out(dc, x - 1, y, text);
  SetTextColor(dc, lowerRight);
  Out(dc, x + 1, y, text);
  Out(dc, x + 1, y + 1, text);
  SetTextColor(dc, textColour);
  return Out(dc, x, y, text);
}

BOOL WINAPI SHADOWTEXT(HDC dc, LPCSTR text, int x, int y, int offset, COLORREF textColour, COLORREF shadow) {
  SetTextColor(dc, shadow);
  Out(dc, x + offset, y + offset, text);
  SetTextColor(dc, textColour);
  return Out(dc, x, y, text);
}

BOOL WINAPI CENTERTEXTOUT(HDC dc, int x, int y, int width, int height, LPCSTR text, int style) {
  const DWORD extent = GetTextExtent(dc, text, static_cast<int>(strlen(text)));
  const unsigned w = LOWORD(extent), h = HIWORD(extent);
  // With x 10, width 100 and a text 31 wide, left is 10 + 50 - 15 = 45. A text wider than the box
  // starts left of x.
  const int left = x + width / 2 - static_cast<int>(w >> 1);
  const int top = y + height / 2 - static_cast<int>(h >> 1);
  switch (style) {
    case 0:
      SetTextColor(dc, kBlack);
      return Out(dc, left, top, text);
    case 1: return ENGRAVETEXT(dc, text, left, top, 0, kBlack, VELKAT_SHADOW, VELKAT_LIGHT);
    case 2: return ENGRAVETEXT(dc, text, left, top, 0, kBlack, VELKAT_LIGHT, VELKAT_SHADOW);
    // The shadow's distance grows with the text: height 16 gives 2, and a height under 8 gives 0,
    // which puts the shadow right under the face.
    case 3: return SHADOWTEXT(dc, text, left, top, static_cast<int>(h / 8), kBlack, VELKAT_SHADOW);
    case 4: return ENGRAVETEXT(dc, text, left, top, 0, kDarkText, VELKAT_SHADOW, VELKAT_LIGHT);
    case 5: return ENGRAVETEXT(dc, text, left, top, 0, kBrightText, VELKAT_LIGHT, VELKAT_SHADOW);
    case 6: return ENGRAVETEXT(dc, text, left, top, 0, kOrangeText, VELKAT_SHADOW, VELKAT_LIGHT);
    case 7: return ENGRAVETEXT(dc, text, left, top, 0, kYellowText, VELKAT_SHADOW, VELKAT_LIGHT);
    default: return 0;
  }
}

}  // extern "C"
