// The waveform view's window: class, creation, selection by mouse, the
// XOR band of a drag and the play cursor.
#include "shell/sample_view.h"

#include <algorithm>

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "shell/sample_view_state.h"
#include "shell/shell.h"
#include "shell/status_bar.h"
#include "wave/current_wave.h"

namespace {

// Set by OnLeftDown and meaningful only while dragging is TRUE. anchorX and currentX are the edges
// of the band now on screen; drawing it again at exactly these two erases it.
BOOL dragging = FALSE;
INT16 anchorX = 0;
INT16 currentX = 0;
DWORD anchorSample = 0;

// The byte under drawing position d: d * length / (client width less both
// margins), at
// most length - 1 (which is -1 for an empty sound). 64-bit, so that long
// sounds do not overflow the product.
DWORD SampleUnder(HWND window, LONG d) {
  RECT client;
  GetClientRect(window, &client);
  const int64_t width = std::max<int64_t>(client.right - 2 * kWaveMargin, 1);
  const int64_t length = CurrentWave.sampleLength;
  // With a client 416 wide and 8000 bytes, d = 100 gives 100 * 8000 / 400 = 2000, and d = 400
  // gives 8000, cut to 7999.
  int64_t sample = std::max<int64_t>(d, 0) * length / width;
  if (sample > length - 1) sample = length - 1;
  return static_cast<DWORD>(sample);
}

void ShowRange(DWORD from, DWORD to) {
  char text[STATUS_FIELD_SIZE];
  // Signed output shows the end of an empty sound, 0xFFFFFFFF, as -1.
  wsprintf(text, "%ld-%ld", static_cast<LONG>(from), static_cast<LONG>(to));
  SetStatusField(0, text);
}

// XORs two full-height lines joined by a bar three pixels thick. A second call with the same
// coordinates restores the pixels, which is how OnMouseMove removes the old band.
void DrawBand(HWND window, int x1, int x2) {
  RECT client;
  GetClientRect(window, &client);
  const int mid = client.top + (client.bottom - client.top) / 2;
  const HDC dc = GetDC(window);
  const int oldRop = SetROP2(dc, R2_XORPEN);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  const HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, x1, client.top);
  LineTo(dc, x1, client.bottom);
  for (int y = mid - 1; y <= mid + 1; ++y) {
    MoveTo(dc, x1, y);
    LineTo(dc, x2, y);
  }
  MoveTo(dc, x2, client.top);
  LineTo(dc, x2, client.bottom);
  SelectObject(dc, old);
  DeleteObject(pen);
  SetROP2(dc, oldRop);
  ReleaseDC(window, dc);
}

void DrawCursorLines(HWND window, HDC dc, LONG q) {
  // viewScale has no columns until a loaded sound has been painted.
  if (!viewScale.columns) return;
  RECT client;
  GetClientRect(window, &client);
  const LONG x = viewScale.CursorX(q);
  for (LONG column = x; column <= x + 1; ++column) {
    MoveTo(dc, column, client.top);
    LineTo(dc, column, client.bottom);
  }
}

// Leaves cacheValid alone: a changed selection only needs new colours, so columns that are still
// valid are reused.
void RepaintWithErase(HWND window) { InvalidateRect(window, nullptr, TRUE); }

void OnLeftDown(HWND window, int x) {
  anchorX = static_cast<INT16>(x);
  LONG d = x - kWaveMargin;
  // A press in the left margin starts at byte 0: x = 3 gives d = -5, so the anchor moves to x = 8.
  if (d < 0) {
    d = 0;
    anchorX = kWaveMargin;
  }
  dragging = TRUE;
  anchorSample = SampleUnder(window, d);
  currentX = static_cast<INT16>(anchorX + 1);
  DrawBand(window, anchorX, currentX);
  ShowRange(anchorSample, CurrentWave.selectionEnd);
}

void OnMouseMove(HWND window, int x) {
  // The band never turns left of its anchor; it stays at least a pixel wide.
  if (x <= anchorX) x = anchorX + 1;
  DrawBand(window, anchorX, currentX);
  currentX = static_cast<INT16>(x);
  DrawBand(window, anchorX, x);
  ShowRange(anchorSample, SampleUnder(window, x - kWaveMargin));
}

void OnLeftUp(HWND window, int x) {
  // A release left of the anchor selects from the anchor to the byte of
  // the column after it.
  const LONG d = static_cast<WORD>(x) > static_cast<WORD>(anchorX) ? x - kWaveMargin : anchorX - kWaveMargin + 1;
  // A plain click at x = 108, in a client 416 wide with 8000 bytes, has its anchor at 2000 and
  // takes d = 101, which ends the selection at 2020.
  const DWORD end = SampleUnder(window, d);
  CurrentWave.selectionStart = anchorSample;
  CurrentWave.selectionEnd = std::max(end, anchorSample);
  dragging = FALSE;
  ShowRange(CurrentWave.selectionStart, CurrentWave.selectionEnd);
  RepaintWithErase(window);
}

void OnRightDown(HWND window) {
  CurrentWave.selectionStart = 0;
  CurrentWave.selectionEnd = CurrentWave.sampleLength - 1;
  ShowRange(CurrentWave.selectionStart, CurrentWave.selectionEnd);
  RepaintWithErase(window);
}

}  // namespace

LRESULT CALLBACK SAMPLEEDITWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Holds a position only for the mouse messages; the other cases don't use it.
  const int x = MAKEPOINT(lParam).x;
  switch (message) {
    case WM_PAINT:
      PaintSampleView(window);
      return 0;
    case WM_SIZE:
      // The cached offsets depend on the view's height, and the bytes each entry stands for on its
      // width.
      cacheValid = FALSE;
      return 0;
    case WM_SETTEXT:
      RepaintWithErase(window);
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftDown(window, x);
      return 0;
    case WM_MOUSEMOVE:
      if (dragging) OnMouseMove(window, x);
      return 0;
    case WM_LBUTTONUP:
      if (dragging) OnLeftUp(window, x);
      else RepaintWithErase(window);
      return 0;
    case WM_RBUTTONDOWN:
      OnRightDown(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

BOOL WINAPI REGISTERSAMPLEEDITCLASS(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SAMPLEEDITWNDPROC;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_IBEAM);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = kSampleViewClass;
  if (!RegisterClass(&wc)) {
    MessageBeep(0);
    return 0;
  }
  return 1;
}

void CreateSampleView(HWND parent) {
  RECT r;
  GetClientRect(parent, &r);
  // The main window's first layout (WM_SIZE) moves it into its band.
  InflateRect(&r, -kViewMargin, -kViewMargin);
  dragging = FALSE;
  cacheValid = FALSE;
  sampleView = CreateWindow(kSampleViewClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, parent, 0, appInstance, nullptr);
  ShowWindow(sampleView, SW_SHOW);
}

void RefreshSampleView(void) {
  if (!sampleView) return;
  // Only marks the view; the WM_PAINT that follows finds cacheValid FALSE and reads the samples
  // again.
  InvalidateRect(sampleView, nullptr, FALSE);
  cacheValid = FALSE;
}

// The old cursor is erased by XORing it again, which needs the same viewScale it was drawn with.
// viewScale changes only in a paint, and PaintSampleView first sets playCursorPos to -1, meaning
// that no cursor is on screen.
void DrawPlayCursor(LONG p) {
  if (!sampleView) return;
  const HDC dc = GetDC(sampleView);
  const int oldRop = SetROP2(dc, R2_XORPEN);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 255));
  const HGDIOBJ old = SelectObject(dc, pen);
  if (playCursorPos != -1) DrawCursorLines(sampleView, dc, playCursorPos);
  playCursorPos = p + static_cast<LONG>(CurrentWave.selectionStart);
  DrawCursorLines(sampleView, dc, playCursorPos);
  SelectObject(dc, old);
  SetROP2(dc, oldRop);
  DeleteObject(pen);
  ReleaseDC(sampleView, dc);
}
