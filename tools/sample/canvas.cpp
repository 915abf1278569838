// The canvas: the left button draws lines while the mouse moves, holding
// the capture so a stroke may leave the window; strokes are kept so the
// canvas repaints them.
#include <vector>

#include "platform/gdi.h"
#include "sample.h"

namespace {

// Implements a child window that records mouse strokes and replays them. A button press starts a
// stroke, moves extend it and draw just the new segment, and WM_PAINT redraws the whole list. The
// strokes, pen colour and drawing flag are file-wide, so all windows of this class would share
// them. RegisterCanvasClass has to run before CreateCanvas.
struct Stroke {
  COLORREF colour;
  std::vector<POINT> points;
};

std::vector<Stroke> strokes;
COLORREF penColour = RGB(0, 0, 0);
bool drawing = false;

void DrawSegment(HDC dc, COLORREF colour, POINT from, POINT to) {
  const HPEN pen = CreatePen(PS_SOLID, 2, colour);
  const HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, from.x, from.y);
  LineTo(dc, to.x, to.y);
  // The old pen goes back first, because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

LRESULT CALLBACK CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      SetCapture(hwnd);
      drawing = true;
      // The stroke copies the pen colour, so a later change affects only strokes begun after it.
      strokes.push_back(Stroke{penColour, {MAKEPOINT(lParam)}});
      return 0;
    case WM_MOUSEMOVE:
      if (drawing && (wParam & MK_LBUTTON)) {
        const POINT p = MAKEPOINT(lParam);
        Stroke& s = strokes.back();
        const HDC dc = GetDC(hwnd);
        DrawSegment(dc, s.colour, s.points.back(), p);
        ReleaseDC(hwnd, dc);
        s.points.push_back(p);
      }
      return 0;
    case WM_LBUTTONUP:
      if (drawing) {
        drawing = false;
        ReleaseCapture();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      // Segments join neighbouring points, so a click without a move leaves one point and draws
      // nothing.
      for (const Stroke& s : strokes)
        for (size_t i = 1; i < s.points.size(); ++i) DrawSegment(dc, s.colour, s.points[i - 1], s.points[i]);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

ATOM RegisterCanvasClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CanvasProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_CROSS);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "SampleCanvas";
  return RegisterClass(&wc);
}

HWND CreateCanvas(HWND parent, HINSTANCE instance) {
  // The 10 by 10 size is provisional; the main window's LayOut sets the real one on WM_SIZE.
  return CreateWindow("SampleCanvas", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, kTickerHeight, 10, 10, parent, 0,
                      instance, nullptr);
}

void ClearCanvas(HWND canvas) {
  strokes.clear();
  // TRUE has the background erased, which removes the lines already on screen.
  InvalidateRect(canvas, nullptr, TRUE);
}

void SetCanvasPen(HWND, COLORREF colour) { penColour = colour; }
