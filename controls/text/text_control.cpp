// "VelText": a caption centred in one of four faces, sixteen sizes and
// eight effects, over the parent's pixels or the texture.
#include "fonts.h"
#include "frame/control_window.h"
#include "frame/library_state.h"
#include "background/random.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

COLORREF textColours[3] = {VELKAT_FACE, VELKAT_LIGHT, VELKAT_SHADOW};

void PaintText(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  const int w = r.right, h = r.bottom;
  const WORD style = StyleWord(window);
  const std::string caption = Caption(window);

  HDC pic = BUILDBACKPIC(w, h);
  BitBlt(pic, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  if (style & BUTTEXT_CLRBACK) {
    RandomSeed(29);
    SETBKGND(pic, &r);
  }
  const LOGFONT description = ControlFont(style, false);
  HFONT font = CreateFontIndirect(&description);
  HGDIOBJ previous = font ? SelectObject(pic, font) : 0;
  SetBkMode(pic, TRANSPARENT);
  CENTERTEXTOUT(pic, 0, 0, w, h, caption.c_str(), (style >> 8) & 7);
  BitBlt(dc, 0, 0, w, h, pic, 0, 0, SRCCOPY);
  if (font) {
    SelectObject(pic, previous);
    DeleteObject(font);
  }
  EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK VelTextWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintText(window);
      return 1;
    case WM_SETTEXT:
      InvalidateRect(window, nullptr, TRUE);
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace velkat10

extern "C" void WINAPI SETVELTEXTCOLOR(COLORREF first, COLORREF second, COLORREF third) {
  // Kept for callers that set them; no drawing of the text control reads them.
  velkat10::textColours[0] = first;
  velkat10::textColours[1] = second;
  velkat10::textColours[2] = third;
}
