// The "static" class: text left, centred or right (wrapped at words unless
// told otherwise), an icon, and filled or framed rectangles. Statics take
// no input: the mouse goes through them to their parent.
#include "stdcontrols/controls.h"

namespace platform::user {
namespace {

// Kept for one control from WM_NCCREATE to WM_NCDESTROY. Both handles start at 0, and this class
// only borrows them: replacing one or destroying the window deletes neither.
struct StaticState {
  HFONT font = 0;
  HICON icon = 0;
};

WindowStates<StaticState>& States() {
  static WindowStates<StaticState> states("#static");
  return states;
}

// The mask strips flag bits such as SS_NOPREFIX, so the result can be compared with a whole type
// value. The style is read afresh on each call, not cached.
DWORD StaticType(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & SS_TYPEMASK; }

// The colours the 16-bit API gave its rectangles and frames; the 3D look
// draws its grey ones in the button shadow instead of the desktop colour.
COLORREF ShapeColor(HWND window, DWORD type) {
  switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return GetSysColor(COLOR_WINDOWFRAME);
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return GetSysColor(HasThreeDLook(window) ? COLOR_BTNSHADOW : COLOR_BACKGROUND);
    default: return GetSysColor(COLOR_WINDOW);
  }
}

// The background is filled first, with the brush ControlColors returns; the text then goes over it
// in transparent mode.
void PaintText(HWND window, HDC dc, const StaticState& s, DWORD style) {
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, ControlColors(window, dc, CTLCOLOR_STATIC));
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    // This assigns where the other cases add, so a simple static also loses DT_EXPANDTABS.
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  const HGDIOBJ oldFont = SelectControlFont(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  // Comes after ControlColors so that grey replaces whatever text colour the DC had been given.
  if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  // Text is drawn up to 1023 characters; GetWindowText cuts the rest to leave room for the
  // terminator.
  char text[1024];
  GetWindowText(window, text, sizeof text);
  DrawText(dc, text, -1, &r, format);
  SelectObject(dc, oldFont);
}

void Paint(HWND window, HDC dc, const StaticState& s) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  const DWORD type = style & SS_TYPEMASK;
  RECT r;
  GetClientRect(window, &r);
  switch (type) {
    case SS_ICON:
      FillRect(dc, &r, ControlColors(window, dc, CTLCOLOR_STATIC));
      if (s.icon) DrawIcon(dc, 0, 0, s.icon);
      return;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: FillSolid(dc, r, ShapeColor(window, type)); return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      const COLORREF c = ShapeColor(window, type);
      // One colour for both sides gives a flat frame rather than a raised or sunken one.
      Edge(dc, r, c, c);
      return;
    }
    default: PaintText(window, dc, s, style); return;
  }
}

// The name is a string or a resource number carried in the pointer, told apart by the 0xFFFF
// limit. Null and the empty string leave the present icon alone, but a name that fails to load
// sets it to 0 and keeps the window's size.
void LoadNamedIcon(HWND window, StaticState& s, const char* name) {
  const bool number = reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
  if (!name || (!number && !*name)) return;
  s.icon = LoadIcon(GetWindowInstance(window), name);
  if (s.icon) {
    SetWindowPos(window, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state must exist before the lookup below; a message arriving without one gets default
  // handling.
  if (message == WM_NCCREATE) States().Create(window);
  auto s = States().Get(window);
  if (!s) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      if (StaticType(window) == SS_ICON) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs) LoadNamedIcon(window, *s, cs->lpszName);
      }
      return 0;
    case WM_NCDESTROY:
      States().Destroy(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // Claims the erase as done, since Paint fills the background itself for text, icons and
    // rectangles. The frame types draw their border and leave the inside as it was.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(window, Paint, *s);
    case WM_SETTEXT: {
      // The default handler stores the new text first, because PaintText reads it back from the
      // window. For an icon static the same text names the icon to load.
      const LRESULT r = DefWindowProc(window, message, wParam, lParam);
      if (StaticType(window) == SS_ICON) LoadNamedIcon(window, *s, reinterpret_cast<const char*>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_SETFONT:
      s->font = wParam;
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return s->font;
    case STM_SETICON: {
      // The old icon goes back to the sender, and the window keeps its size, unlike when an icon
      // is loaded by name.
      const HICON old = s->icon;
      s->icon = wParam;
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case STM_GETICON: return s->icon;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::user
