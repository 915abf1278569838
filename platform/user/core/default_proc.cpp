// DefWindowProc: what a window does with a message its procedure passes on,
// answered by groups of messages: the non-client parts, the text, painting,
// the menu keys, the mouse, closing and activation.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/wm.h"
#include "core/wm_state.h"
#include "input/input.h"
#include "nonclient/nonclient.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user_controls.h"

namespace platform::user {

bool IsActiveLook(const Window* w) { return w && w->ncActive; }

namespace {

LRESULT SetCursorDefault(HWND hwnd, WPARAM, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // A parent may decide for its children.
  if ((w->style & WS_CHILD) && Deliver(w->parent, WM_SETCURSOR, hwnd, lParam)) return TRUE;
  const LRESULT hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
  const UINT mouse = HIWORD(static_cast<uintptr_t>(lParam));
  if (hit == HTERROR) {
    if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) platform::Bell();
    SetCursor(LoadCursor(0, IDC_ARROW));
    return FALSE;
  }
  switch (hit) {
    case HTCLIENT:
      if (w->cls && w->cls->wc.hCursor) {
        SetCursor(w->cls->wc.hCursor);
        return TRUE;
      }
      return FALSE;
    case HTLEFT:
    case HTRIGHT: SetCursor(LoadCursor(0, IDC_SIZEWE)); return TRUE;
    case HTTOP:
    case HTBOTTOM: SetCursor(LoadCursor(0, IDC_SIZENS)); return TRUE;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: SetCursor(LoadCursor(0, IDC_SIZENWSE)); return TRUE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: SetCursor(LoadCursor(0, IDC_SIZENESW)); return TRUE;
    default: SetCursor(LoadCursor(0, IDC_ARROW)); return TRUE;
  }
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
  Window* w = Find(hwnd);
  if (!w || !w->cls) return 0;
  const HBRUSH brush = BackgroundBrush(w->cls->wc.hbrBackground);
  if (!brush) return 0;
  RECT r;
  GetClipBox(dc, &r);
  if (IsMinimized(w) && !(w->style & WS_CHILD)) return 1;
  FillRect(dc, &r, brush);
  return 1;
}

// Each group answers the messages it knows and leaves the others (nullopt).

// The parts the layer owns: creation, layout, hit test, painting, the
// mouse on them and the system commands.
std::optional<LRESULT> NonClientDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = w->hwnd;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) > 0xFFFF) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: return 0;
    case WM_NCHITTEST: return HitTest(w, MAKEPOINT(lParam));
    case WM_NCPAINT: PaintNonClient(w); return 0;
    case WM_NCACTIVATE:
      w->ncActive = wParam != 0;
      if (IsMinimized(w) && !(w->style & WS_CHILD)) PaintIcon(w);
      else PaintNonClient(w);
      return TRUE;
    case WM_NCLBUTTONDOWN: NcButtonDown(window, static_cast<int16_t>(wParam), MAKEPOINT(lParam)); return 0;
    case WM_NCLBUTTONDBLCLK: NcDoubleClick(window, static_cast<int16_t>(wParam), MAKEPOINT(lParam)); return 0;
    case WM_SYSCOMMAND: return SysCommand(window, wParam, lParam);
    default: return std::nullopt;
  }
}

// The window text; a top-level window shows it in its caption (and the
// host window's title while it is active).
std::optional<LRESULT> TextDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->text = text ? text : "";
      if (IsTopLevel(w)) {
        if (IsMinimized(w)) PaintIcon(w);
        else PaintNonClient(w);
        if (ActiveWindow() == w->hwnd) Host().SetTitle(w->text);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      lstrcpyn(out, w->text.c_str(), wParam);
      return lstrlen(out);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    default: return std::nullopt;
  }
}

// Painting the client area: validate, erase with the class brush, the
// window colours for controls.
std::optional<LRESULT> PaintDefault(Window* w, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(w->hwnd, &ps);
      EndPaint(w->hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return EraseBackground(w->hwnd, wParam);
    case WM_ICONERASEBKGND: return 0;
    case WM_CTLCOLOR: {
      const HDC dc = wParam;
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return GetSysColorBrush(COLOR_WINDOW);
    }
    default: return std::nullopt;
  }
}

// The keys of the menu bar: Alt or F10 pressed and released alone opens
// it, Alt with a letter opens the item of that mnemonic, Alt+F4 closes.
std::optional<LRESULT> MenuKeysDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU || wParam == VK_F10) {
        Wm().altAlone = true;
        return 0;
      }
      Wm().altAlone = false;
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        Window* top = TopLevelOf(w);
        if (top) PostMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F10) Wm().altAlone = true;
      else Wm().altAlone = false;
      return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      if ((wParam == VK_MENU || wParam == VK_F10) && Wm().altAlone) {
        Wm().altAlone = false;
        Window* top = TopLevelOf(w);
        if (top) SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR: {
      Wm().altAlone = false;
      Window* top = TopLevelOf(w);
      if (!top) return 0;
      if (wParam == VK_RETURN && IsMinimized(top)) {
        PostMessage(top->hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      } else if (wParam != VK_ESCAPE && wParam != VK_TAB) {
        SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    }
    default: return std::nullopt;
  }
}

// The mouse in the client area: the cursor, activation by a click, the
// wheel, and the capture given up when a mode is cancelled.
std::optional<LRESULT> MouseDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = w->hwnd;
  switch (message) {
    case WM_SETCURSOR: return SetCursorDefault(window, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->style & WS_CHILD) {
        const LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL: {
      // A window with a vertical scroll bar scrolls three lines a notch; any
      // other passes the wheel to its parent.
      const int delta = static_cast<int16_t>(wParam);
      if (w->style & WS_VSCROLL) {
        const int lines = std::max(1, std::abs(delta) * 3 / 120);
        for (int i = 0; i < lines; ++i) SendMessage(window, WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        SendMessage(window, WM_VSCROLL, SB_ENDSCROLL, 0);
      } else if (w->style & WS_CHILD) {
        SendMessage(w->parent, WM_MOUSEWHEEL, wParam, lParam);
      }
      return 0;
    }
    case WM_CANCELMODE:
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    default: return std::nullopt;
  }
}

// Closing, the questions the session and the restore ask, and the focus
// an activated window takes.
std::optional<LRESULT> LifeDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: DestroyWindow(w->hwnd); return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ACTIVATE:
      if (wParam != WA_INACTIVE && !HIWORD(static_cast<uintptr_t>(lParam)) && !IsMinimized(w)) SetFocus(w->hwnd);
      return 0;
    case WM_SHOWWINDOW: return 0;
    case WM_GETMINMAXINFO: return 0;
    default: return std::nullopt;
  }
}

using DefaultGroup = std::optional<LRESULT> (*)(Window*, UINT, WPARAM, LPARAM);
constexpr DefaultGroup kDefaultGroups[] = {NonClientDefault, TextDefault,  PaintDefault,
                                           MenuKeysDefault,  MouseDefault, LifeDefault};

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  for (DefaultGroup group : kDefaultGroups)
    if (const std::optional<LRESULT> answer = group(w, message, wParam, lParam)) return *answer;
  return 0;
}
