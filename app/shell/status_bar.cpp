#include "shell/status_bar.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "shell/shell.h"
#include "velkat10/velkat10.h"

namespace {

// The two fields sit side by side from the left, kFieldGap apart, each
// ending kFieldWidth pixels after the previous one began (the first
// starts at 1, inside the bar's border, so it is a pixel narrower); the
// line's box fills the rest.
constexpr int kFieldWidth = 128;
constexpr int kFieldGap = 2;
// A field's text is centred this far from its left edge: the middle of
// the first field.
constexpr int kFieldTextCentre = 63;
// Text starts below the frame's two rings; the line's text also starts
// clear of its box's left rings.
constexpr int kTextTop = ETCHED_FRAME_WIDTH;
constexpr int kLineIndent = 6;

char statusFields[2][STATUS_FIELD_SIZE] = {"-", "-"};
char statusLine[128] = "";

void Stroke(HDC dc, COLORREF colour, POINT from, POINT via, POINT to) {
  const HPEN pen = CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, from.x, from.y);
  LineTo(dc, via.x, via.y);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// One ring: `upper` along the left and top edges, `lower` along the right
// and bottom, each line's end point excluded.
void Ring(HDC dc, int l, int t, int r, int b, COLORREF upper, COLORREF lower) {
  Stroke(dc, upper, {l, b - 1}, {l, t}, {r - 1, t});
  Stroke(dc, lower, {r - 1, t}, {r - 1, b - 1}, {l, b - 1});
}

void DrawField(HDC dc, const RECT& box, int index) {
  DrawEtchedFrame(dc, &box);
  ExtTextOut(dc, box.left + kFieldTextCentre, kTextTop, ETO_CLIPPED, &box, statusFields[index],
             static_cast<UINT>(lstrlen(statusFields[index])), nullptr);
}

void PaintStatusBar(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  RECT a, b;
  GetClientRect(window, &a);
  b = a;
  SETBKGND(dc, &a);
  InflateRect(&a, -1, -1);
  InflateRect(&b, -1, -1);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_CENTER | TA_TOP);

  a.left = 1;
  a.right = kFieldWidth;
  DrawField(dc, a, 0);
  a.left = a.right + kFieldGap;
  a.right = a.left + kFieldWidth;
  DrawField(dc, a, 1);
  a.left = a.right + kFieldGap;
  a.right = b.right;
  DrawEtchedFrame(dc, &a);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  ExtTextOut(dc, a.left + kLineIndent, kTextTop, ETO_CLIPPED, &a, statusLine, static_cast<UINT>(lstrlen(statusLine)), nullptr);
  EndPaint(window, &ps);
}

}  // namespace

void DrawEtchedFrame(HDC dc, const RECT* rect) {
  const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  Ring(dc, l, t, r, b, white, black);
  Ring(dc, l + 1, t + 1, r - 1, b - 1, black, white);
}

LRESULT CALLBACK STATUSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) PaintStatusBar(window);
  return DefWindowProc(window, message, wParam, lParam);
}

WORD RegisterStatusClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = STATUSWNDPROC;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kStatusClass;
  if (!RegisterClass(&wc)) {
    MessageBox(0, "RegClassErr", "Error", MB_ICONERROR);
    return 0;
  }
  return 1;
}

void CreateStatusBar(HWND parent) {
  RECT client;
  GetClientRect(parent, &client);
  const int width = client.right - client.left;
  const int top = client.bottom - STATUS_BAR_HEIGHT;
  if (!statusBar)
    statusBar = CreateWindow(kStatusClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, top, width, STATUS_BAR_HEIGHT,
                             parent, 0, appInstance, nullptr);
  MoveWindow(statusBar, 0, top, width, STATUS_BAR_HEIGHT, TRUE);
  ShowWindow(statusBar, SW_SHOW);
}

void SetStatusField(int index, LPCSTR text) {
  if (index < 0 || index > 1) return;
  lstrcpyn(statusFields[index], text ? text : "", STATUS_FIELD_SIZE);
  if (statusBar) InvalidateRect(statusBar, nullptr, FALSE);
}

void SetStatusLine(LPCSTR text) {
  const char* wanted = text ? text : "";
  if (lstrcmp(statusLine, wanted) == 0) return;
  lstrcpyn(statusLine, wanted, sizeof statusLine);
  if (statusBar) InvalidateRect(statusBar, nullptr, FALSE);
}

LPCSTR StatusLine(void) { return statusLine; }

LPCSTR StatusField(int index) { return index >= 0 && index <= 1 ? statusFields[index] : ""; }
