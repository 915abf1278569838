// "SimpleTextClass": the information pages drawn with their markup (line
// breaks, wrapping at blanks and tabs, tab stops, bold, underline and ten
// colours), one TextOut per character so that each may change format. It
// has no scrolling and no input; every paint starts from the first
// character with the format reset.
#include "install.h"
#include "velkat10/velkat10.h"

namespace {

constexpr int kTextSize = 1024;
constexpr int kMargin = 4;

const COLORREF kColours[10] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(127, 127, 127), RGB(192, 192, 192),
                               RGB(255, 0, 0),   RGB(255, 127, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
                               RGB(0, 255, 255), RGB(0, 0, 255)};

// The text and the format of the paint in progress.
struct ViewPaint {
  char text[kTextSize];
  int charWidth;
  BOOL bold;
  BOOL underline;
  COLORREF colour;
};
ViewPaint view;

int TabStop(int x) {
  const int tab = 4 * view.charWidth;
  return tab > 0 ? ((x + tab) / tab) * tab : x;
}

int WidthOf(HDC dc, char c) { return LOWORD(GetTextExtent(dc, &c, 1)); }

// How many characters a code starting at `i` (a backslash) takes. A code
// cut off by the end of the text takes only what is there.
int CodeLength(int i) {
  if (!view.text[i + 1]) return 1;
  if (view.text[i + 1] != 'c') return 2;
  return view.text[i + 2] ? 3 : 2;
}

void ApplyCode(int i) {
  switch (view.text[i + 1]) {
    case 'B': view.bold = TRUE; break;
    case 'b': view.bold = FALSE; break;
    case 'U': view.underline = TRUE; break;
    case 'u': view.underline = FALSE; break;
    case 'c':
      if (view.text[i + 2] >= '0' && view.text[i + 2] <= '9') view.colour = kColours[view.text[i + 2] - '0'];
      break;
    default: break;
  }
}

void PaintView(HWND window) {
  GetWindowText(window, view.text, kTextSize);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HFONT font = CreateFont(18, 9, 0, 0, 400, 0, 0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, 1,
                          FF_ROMAN | DEFAULT_PITCH, "Roman");
  HGDIOBJ previousFont = SelectObject(dc, font);
  const DWORD m = GetTextExtent(dc, "M", 1);
  view.charWidth = LOWORD(m);
  const int lineHeight = HIWORD(m) + 1;
  SetBkMode(dc, TRANSPARENT);

  RECT r;
  GetClientRect(window, &r);
  FILLSIMPLE3DRECT(dc, &r, 2, RGB(192, 192, 192), RGB(0, 0, 0), RGB(255, 255, 255));
  InflateRect(&r, -kMargin, -kMargin);
  SETCLIPRECT(dc, &r);

  view.bold = FALSE;
  view.underline = FALSE;
  view.colour = RGB(0, 0, 0);
  SetTextColor(dc, view.colour);
  int y = r.top;
  int i = 0;
  while (y < r.bottom && view.text[i]) {
    i = DrawTextLine(dc, r.left, y, r.right - r.left, i);
    y += lineHeight;
  }

  RESETCLIPRECT(dc);
  SelectObject(dc, previousFont);
  DeleteObject(font);
  EndPaint(window, &ps);
}

}  // namespace

int DrawTextLine(HDC dc, int x0, int y, int width, int start) {
  const char* text = view.text;
  // Pass 1: where the line ends.
  int w = 0;
  int brk = 0;
  int i = start;
  int end = -1;
  while (w < width && text[i]) {
    const char c = text[i];
    if (c == '\\') {
      i += CodeLength(i);
    } else if (c == '\r') {
      ++i;
    } else if (c == '\n' || c == '|') {
      end = i + 1;
      break;
    } else if (c == '\t') {
      w = TabStop(w);
      ++i;
      brk = i;
    } else {
      if (c == ' ') brk = i + 1;
      w += WidthOf(dc, c);
      ++i;
    }
    if (!text[i]) brk = i;
  }
  if (end < 0) end = brk;

  // Pass 2: drawing.
  int x = 0;
  i = start;
  while (i < end) {
    const char c = text[i];
    if (c == '\\') {
      ApplyCode(i);
      i += CodeLength(i);
    } else if (c == '\r') {
      ++i;
    } else if (c == '\n' || c == '|') {
      return i + 1;
    } else if (c == '\t') {
      x = TabStop(x);
      ++i;
    } else {
      const int wc = WidthOf(dc, c);
      // The underscore takes the colour the previous character left.
      if (view.underline) TextOut(dc, x0 + x + 1, y, "_", 1);
      if (view.bold) {
        SetTextColor(dc, RGB(0, 0, 0));
        TextOut(dc, x0 + x + 1, y, &c, 1);
      }
      SetTextColor(dc, view.colour);
      TextOut(dc, x0 + x, y, &c, 1);
      x += wc;
      ++i;
    }
  }
  return i;
}

LRESULT CALLBACK SMPLTEXTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_PAINT:
      PaintView(window);
      return 0;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

BOOL RegisterTextViewClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SMPLTEXTWNDPROC;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_WAIT);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "SimpleTextClass";
  if (!RegisterClass(&wc)) {
    MessageBox(0, "RegClassErr SE", "Error", MB_ICONERROR);
    return 0;
  }
  return 1;
}
