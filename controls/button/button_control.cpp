// "VelBut": painting the plate and caption, and tracking the mouse from
// press to release.
#include "button_state.h"
#include "frame/control_window.h"
#include "frame/library_state.h"
#include "platform/gdi.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

constexpr UINT kGlitterTimer = 777;
// In milliseconds, so a held button sparkles about twenty times a second.
constexpr UINT kGlitterPeriod = 50;

// Composes the whole button in the picture from BUILDBACKPIC and copies it to the window in one
// blit, so no half-drawn state shows on screen.
void PaintButton(HWND window) {
  ButtonState& s = Buttons();
  const bool focused = GetFocus() == window;
  // The flag is shared by all buttons. A button without the focus clears it only for its own
  // painting and puts it back at the end, or repainting a neighbour would end the press in
  // progress.
  const bool savedTracking = s.tracking;
  // Only the focused button can be the one being pressed.
  if (!focused) s.tracking = false;

  const WORD style = s.styleCopy = StyleWord(window);
  const std::string caption = Caption(window);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  const int w = r.right, h = r.bottom;

  HDC pic = BUILDBACKPIC(w, h);
  SETBKGND(pic, &r);
  // Leaves a one-pixel margin for the black focus frame drawn last. Glitter must inset by the same
  // amount, or its pixels would miss the corner.
  if (focused) InflateRect(&r, -1, -1);
  const bool pressed = (s.tracking && s.inside) || (style & BUT_ALWAYSPRESSED);
  const PlateColours& c = pressed ? s.pressed : s.normal;
  switch (style & 3) {
    case BUT_NORMALBOX: DrawBoxPlate(pic, r, pressed); break;
    case BUT_LEFTRHOMBUS: FILL3DRHOMBO(pic, &r, 2, c.face, c.upperLeft, c.lowerRight); break;
    case BUT_ROUNDBOX: FILL3DROUND(pic, &r, 2, c.face, c.upperLeft, c.lowerRight); break;
    default: break;  // shape 2 has no plate
  }
  SetBkMode(pic, TRANSPARENT);
  // Only the left and top move, so a centred caption shifts by one pixel: a 100-pixel width
  // becomes 2 to 100, with its centre at 51 instead of 50.
  if (pressed) {
    r.left += 2;
    r.top += 2;
  }
  // Bits 8 to 10 of the style, giving 0 to 7; 0x0500 gives 5.
  const int effect = (style >> 8) & 7;
  if (IsSymbolCaption(caption.c_str()))
    DrawSymbol(pic, r, caption.c_str(), effect, pressed);
  else
    CENTERTEXTOUT(pic, r.left, r.top, r.right - r.left, r.bottom - r.top, caption.c_str(), effect);
  if (focused) {
    InflateRect(&r, 1, 1);
    DRAWFRAMERECT(pic, r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1, RGB(0, 0, 0));
  }
  BitBlt(dc, 0, 0, w, h, pic, 0, 0, SRCCOPY);
  EndPaint(window, &ps);
  s.tracking = savedTracking;
}

// The parent gets only the control id, with 0 for the notification code and for lParam.
// SendMessage returns once the parent has handled the click.
void Click(HWND window) {
  SendMessage(GetParent(window), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)), 0);
}

// Draws straight onto the window between paints, leaving the rest of the plate as it is.
void Glitter(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  if (GetFocus() == window) InflateRect(&r, -1, -1);
  HDC dc = GetDC(window);
  DrawPressedGlitter(dc, r);
  ReleaseDC(window, dc);
}

}  // namespace

LRESULT CALLBACK VelButWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonState& s = Buttons();
  switch (message) {
    case WM_PAINT:
      PaintButton(window);
      return 1;
    case WM_LBUTTONDOWN:
      // The focus comes first because PaintButton shows a tracked press only on the focused
      // button.
      SetFocus(window);
      s.inside = true;
      // With the capture, moves and the release still arrive when the pointer has left the button,
      // so dragging off can cancel the click.
      SetCapture(window);
      InvalidateRect(window, nullptr, TRUE);
      s.tracking = true;
      SetTimer(window, kGlitterTimer, kGlitterPeriod, nullptr);
      return 1;
    case WM_MOUSEMOVE:
      if (s.tracking) {
        RECT r;
        GetClientRect(window, &r);
        const bool inside = PtInRect(&r, MAKEPOINT(lParam)) != 0;
        // Repaints only when the pointer crosses the edge, not on each move.
        if (inside != s.inside) InvalidateRect(window, nullptr, TRUE);
        s.inside = inside;
      }
      break;
    case WM_LBUTTONUP: {
      s.tracking = false;
      KillTimer(window, kGlitterTimer);
      InvalidateRect(window, nullptr, TRUE);
      ReleaseCapture();
      // The flag is copied before it is cleared, and the click is sent last: the parent may run
      // any code in its handler, and by then the press is fully undone.
      const bool inside = s.inside;
      s.inside = false;
      if (inside) Click(window);
      return 1;
    }
    case WM_TIMER:
      if (wParam == kGlitterTimer && (s.styleCopy & 3) == BUT_NORMALBOX && s.inside) Glitter(window);
      break;
    case WM_KEYDOWN:
      // Return and Space press the focused button as they press any button.
      if (GetFocus() == window && (wParam == VK_RETURN || wParam == VK_SPACE)) {
        Click(window);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      NotifyFocus(window);
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_SETTEXT:
      // This only marks the window for painting. DefWindowProc below stores the new text before
      // the paint reads it.
      InvalidateRect(window, nullptr, TRUE);
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace velkat10

extern "C" {

// Changes the raised colours of every button, but repaints none; they show at the next paint.
void WINAPI SETVELBUTCOLOR(COLORREF face, COLORREF lowerRight, COLORREF upperLeft) {
  velkat10::Buttons().normal = {face, lowerRight, upperLeft};
}

void WINAPI SETVELBUTSELCOLOR(COLORREF face, COLORREF lowerRight, COLORREF upperLeft) {
  velkat10::Buttons().pressed = {face, lowerRight, upperLeft};
}

}  // extern "C"
