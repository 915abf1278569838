// The sample program: WinMain with its message loop, the main window's
// procedure, the menu commands and the ticking timer.
#include <cstdio>

#include "platform/gdi.h"
#include "sample.h"
#include "../tool_help.h"

namespace {

// Runs a main window that owns the canvas and a seconds counter. WinMain registers both window
// classes, creates the window and pumps messages until WM_QUIT. WM_CREATE makes the canvas and
// starts the timer, ticks advance the counter and invalidate the strip that PaintTicker draws, and
// menu commands change the canvas or the ticking flag. Destroying the window stops the timer and
// ends the loop.
constexpr char kUsage[] =
    "usage: morvelo-sample\n"
    "\n"
    "The layer's sample program: a window with a menu, a canvas drawn by the\n"
    "painter and a ticking timer. A second copy brings the first to the front.\n";

HINSTANCE appInstance = 0;
HWND canvas = 0;
int seconds = 0;
bool ticking = true;

void LayOut(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  // Leaves 8 pixels at the left, right and bottom, and the ticker strip on top. A client area of
  // 400 by 300 gives a canvas of 384 by 268 at (8, 24).
  MoveWindow(canvas, 8, kTickerHeight, r.right - 16, r.bottom - kTickerHeight - 8, TRUE);
}

void PaintTicker(HWND hwnd, HDC dc) {
  char text[64];
  std::snprintf(text, sizeof text, "%d s%s", seconds, ticking ? "" : " (stopped)");
  RECT r;
  GetClientRect(hwnd, &r);
  // Cutting the rectangle to the strip's height makes DT_VCENTER centre the text in the strip and
  // not in the whole window.
  r.bottom = kTickerHeight;
  r.left = 8;
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  DrawText(dc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void Check(HWND hwnd, UINT id, bool on) { CheckMenuItem(GetMenu(hwnd), id, on ? MF_CHECKED : MF_UNCHECKED); }

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      canvas = CreateCanvas(hwnd, appInstance);
      SetTimer(hwnd, kTickTimer, kTickPeriod, nullptr);
      return 0;
    case WM_SIZE: LayOut(hwnd); return 0;
    case WM_TIMER:
      // The timer keeps running while ticking is off; its messages are just not counted, so the
      // count later resumes where it stood.
      if (wParam == kTickTimer && ticking) {
        ++seconds;
        // Only the strip is invalidated, so a tick does not repaint the canvas. Erasing it removes
        // the old digits before the new ones are drawn.
        RECT strip{0, 0, 200, kTickerHeight};
        InvalidateRect(hwnd, &strip, TRUE);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      PaintTicker(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
      switch (wParam) {
        case IDM_CLEAR: ClearCanvas(canvas); return 0;
        case IDM_EXIT: DestroyWindow(hwnd); return 0;
        case IDM_BLACK:
        case IDM_RED:
          SetCanvasPen(canvas, wParam == IDM_RED ? RGB(255, 0, 0) : RGB(0, 0, 0));
          // The two checks act as a radio pair: choosing one colour marks its item and clears the
          // other.
          Check(hwnd, IDM_BLACK, wParam == IDM_BLACK);
          Check(hwnd, IDM_RED, wParam == IDM_RED);
          return 0;
        case IDM_TICKING: {
          ticking = !ticking;
          Check(hwnd, IDM_TICKING, ticking);
          // Repainted at once so that " (stopped)" appears or goes without waiting for a tick,
          // which would not come while stopped.
          RECT strip{0, 0, 200, kTickerHeight};
          InvalidateRect(hwnd, &strip, TRUE);
          return 0;
        }
        case IDM_ABOUT:
          MessageBox(hwnd, "Draw with the left mouse button.", "About the sample", MB_OK | MB_ICONINFORMATION);
          return 0;
        default: break;
      }
      break;
    case WM_DESTROY:
      KillTimer(hwnd, kTickTimer);
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  if (morvelo_tools::IsHelpWord(commandLine)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (previous) {
    // A second copy brings the first one to the front and ends.
    if (HWND first = FindWindow("MorveloSample", nullptr))
      SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
  }
  // Must be set before CreateWindow, which sends WM_CREATE before it returns; that handler passes
  // the instance to CreateCanvas.
  appInstance = instance;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(0, IDI_APPLICATION);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "MorveloSample";
  RegisterClass(&wc);
  RegisterCanvasClass(instance);
  // WS_CLIPCHILDREN keeps the main window's painting and erasing off the canvas.
  const HWND main = CreateWindow("MorveloSample", "Morvelo sample", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, 0, LoadMenu(instance, "SampleMenu"), instance,
                                 nullptr);
  if (!main) return 1;
  // A plain start opens maximized; other show values, such as minimized, pass through unchanged.
  ShowWindow(main, show == SW_SHOWNORMAL ? SW_SHOWMAXIMIZED : show);
  UpdateWindow(main);
  const HACCEL accel = LoadAccelerators(instance, "SampleAccel");
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    // A translated key has already been delivered as a command, so dispatching it too would handle
    // it twice.
    if (TranslateAccelerator(main, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
