// "VelNumEdit": a value shown as fields and changed by dragging up or down;
// Shift gives coarse steps, Ctrl accelerated ones.
#include "background/random.h"
#include "frame/control_window.h"
#include "frame/library_state.h"
#include "numedit_format.h"
#include "text/fonts.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

// Reparsed at every paint and every press; one for all numeric edits.
NumEditFormat format;

// One drag at a time for all numeric edits: `window` names the control it belongs to, and the
// window procedure ignores moves and releases of the others. stepMode is not part of a drag's
// start or end; the keys alone change it.
struct DragState {
  bool dragging = false;
  HWND window = 0;
  POINT press{};
  int pressY = 0;
  int32_t startValue = 0;
  int32_t value = 0;
  HCURSOR restoreCursor = 0;
  int stepMode = 0;  // 0 normal, 1 coarse (Shift), 2 accelerated (Ctrl)
} drag;

COLORREF numEditColours[3] = {VELKAT_FACE, VELKAT_LIGHT, VELKAT_SHADOW};

// Draws into the shared picture and copies it to the window in one go. The caption is parsed
// afresh each time; when it holds no value, `format` keeps its former contents, which does no harm
// because the display text is then the caption itself.
void PaintNumEdit(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  const WORD style = StyleWord(window);
  const std::string caption = Caption(window);
  ParseNumEditCaption(caption.c_str(), format);
  const std::string shown = NumEditDisplayText(caption.c_str(), format);
  RECT r;
  GetClientRect(window, &r);
  const int w = r.right, h = r.bottom;
  HDC pic = BUILDBACKPIC(w, h);
  if (style & BUTTEXT_CLRBACK) {
    RandomSeed(29);
    SETBKGND(pic, &r);
  } else {
    FULLCOLRECT(pic, &r, VELKAT_FACE);
  }
  const LOGFONT description = ControlFont(style, true);
  HFONT font = CreateFontIndirect(&description);
  HGDIOBJ previous = font ? SelectObject(pic, font) : 0;
  SetBkMode(pic, TRANSPARENT);
  // Bits 8 to 10 of the style choose the text effect: BUTTEXT_SHADOW, 0x0300, becomes 3.
  CENTERTEXTOUT(pic, 0, 0, w, h, shown.c_str(), (style >> 8) & 7);
  if (GetFocus() == window) DRAWFRAMERECT(pic, 0, 0, w - 1, h - 1, RGB(0, 0, 0));
  BitBlt(dc, 0, 0, w, h, pic, 0, 0, SRCCOPY);
  if (font) {
    // A font cannot be deleted properly while it is selected, and the picture outlives this call,
    // so its former font goes back first.
    SelectObject(pic, previous);
    DeleteObject(font);
  }
  EndPaint(window, &ps);
}

void StartDrag(HWND window, LPARAM lParam) {
  SetFocus(window);
  const std::string caption = Caption(window);
  // A caption without a value is a plain label: dragging it would put
  // another control's number in front of its text.
  if (!ParseNumEditCaption(caption.c_str(), format)) return;
  drag.restoreCursor = SetCursor(LoadCursor(0, IDC_SIZENS));
  drag.press = MAKEPOINT(lParam);
  drag.pressY = drag.press.y;
  drag.dragging = true;
  drag.window = window;
  // With the capture, moves and the button's release reach this window even when the mouse has
  // left it; without it the drag could miss its end.
  SetCapture(window);
  drag.startValue = drag.value = format.value;
}

void Drag(HWND window, LPARAM lParam) {
  // Client coordinates grow downwards, so the difference is taken from the press: pressed at 40
  // and now at 30 gives 10, a positive step for an upward move.
  const int dy = drag.pressY - MAKEPOINT(lParam).y;
  // The value is worked out from the start value each time, not from the last one, so moving back
  // to the press point restores the original number.
  drag.value = NumEditDragValue(format, drag.startValue, dy, drag.stepMode);
  const std::string caption = NumEditWriteBack(Caption(window).c_str(), drag.value);
  // Setting the text sends WM_SETTEXT to this window, whose handler invalidates it; that is how
  // the new number gets drawn.
  SetWindowText(window, caption.c_str());
}

// Nothing is written here, as the last move has already put its value into the caption.
void EndDrag() {
  SetCursor(drag.restoreCursor);
  ReleaseCapture();
  drag.dragging = false;
  drag.window = 0;
}

}  // namespace

LRESULT CALLBACK VelNumEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintNumEdit(window);
      return 1;
    case WM_LBUTTONDOWN:
      StartDrag(window, lParam);
      break;
    case WM_MOUSEMOVE:
      if (drag.dragging && drag.window == window) Drag(window, lParam);
      break;
    case WM_LBUTTONUP:
      if (drag.dragging && drag.window == window) EndDrag();
      break;
    case WM_KEYDOWN:
      // Key messages go to the window with the focus, which StartDrag takes. A change of mode
      // during a drag applies at the next mouse move and to the whole distance from the press.
      if (wParam == VK_SHIFT) drag.stepMode = 1;
      if (wParam == VK_CONTROL) drag.stepMode = 2;
      break;
    case WM_KEYUP:
      if (wParam == VK_SHIFT || wParam == VK_CONTROL) drag.stepMode = 0;
      break;
    case WM_SETFOCUS:
      NotifyFocus(window);
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_SETTEXT:
      // The new text is stored only by DefWindowProc below; the repaint comes with a later
      // WM_PAINT and so reads the new caption.
      InvalidateRect(window, nullptr, TRUE);
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace velkat10

extern "C" void WINAPI SETVELNUMEDITCOLOR(COLORREF first, COLORREF second, COLORREF third) {
  // Kept for callers that set them; no drawing reads them.
  velkat10::numEditColours[0] = first;
  velkat10::numEditColours[1] = second;
  velkat10::numEditColours[2] = third;
}
