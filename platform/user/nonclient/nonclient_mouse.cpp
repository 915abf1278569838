// The mouse on the parts the layer owns: dragging the caption moves the
// window, the frame sizes it, the caption boxes minimize, maximize and
// restore, the system-menu box opens the system menu (a double click
// closes), the menu bar opens its menus. Also the system commands.
#include "core/wm.h"
#include "input/input.h"
#include "menus/menus.h"
#include "nonclient/nonclient.h"

namespace platform::user {

namespace {

// Runs a loop with the mouse captured by `hwnd` until `onInput` returns
// false for a mouse or key message; everything else is dispatched.
template <typename OnInput>
void TrackInput(HWND hwnd, OnInput onInput) {
  // The former capture is remembered so it can be handed back when the loop ends.
  const HWND previous = SetCapture(hwnd);
  for (;;) {
    MSG m;
    const LoopTurn turn = NextLoopMessage(&m);
    if (turn == LoopTurn::End) break;
    if (turn == LoopTurn::Waited) continue;
    const bool mouse = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
    const bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
    // Mouse and key messages go to `onInput` alone and are not dispatched, so no window acts on
    // them during the drag.
    if (mouse || key) {
      if (!onInput(m)) break;
      continue;
    }
    DispatchMessage(&m);
    // A dispatched message may destroy the window or take the capture away. The loop then ends
    // without `onInput` seeing a release, so callers must not count on one.
    if (!Find(hwnd) || GetCapture() != hwnd) break;
  }
  // The capture is given back only if it is still ours, and only to a window that still exists.
  if (GetCapture() == hwnd) SetCapture(Find(previous) ? previous : 0);
}

void RepaintCaption(HWND hwnd) {
  if (Window* w = Find(hwnd)) PaintNonClient(w);
}

void TrackCaptionBox(HWND hwnd, LRESULT hit) {
  // The pressed box and its window are shared state and are set before the repaint that is to show
  // them.
  PressedCaptionWindow() = hwnd;
  PressedCaptionBox() = hit;
  RepaintCaption(hwnd);
  bool released = false;
  TrackInput(hwnd, [&](const MSG& m) {
    Window* w = Find(hwnd);
    if (!w) return false;
    const LRESULT now = HitTest(w, m.pt);
    // Sliding off the box lets it up and sliding back presses it again; the comparison below
    // repaints only on a change.
    const LRESULT show = now == hit ? hit : HTNOWHERE;
    if (show != PressedCaptionBox()) {
      PressedCaptionBox() = show;
      RepaintCaption(hwnd);
    }
    if (m.message == WM_LBUTTONUP) {
      // Only a release over the same box counts. Escape or a lost capture leaves `released` false,
      // and nothing is carried out.
      released = now == hit;
      return false;
    }
    return !(m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE);
  });
  // The state is cleared before the repaint, or the box would still count as pressed.
  PressedCaptionWindow() = 0;
  PressedCaptionBox() = HTNOWHERE;
  RepaintCaption(hwnd);
  if (!released || !Find(hwnd)) return;
  // The command is sent as a message, so the window procedure sees it and can handle it
  // differently.
  if (hit == HTMINBUTTON) SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void TrackMove(HWND hwnd, POINT start) {
  Window* w = Find(hwnd);
  if (!w || IsMaximized(w)) return;
  // Each step is worked out from the starting rectangle and point, not from the last step, so
  // errors don't add up. With the left edge at 100 and the press at 120, a mouse at 150 puts the
  // edge at 130.
  const RECT origin = w->rect;
  TrackInput(hwnd, [&](const MSG& m) {
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      // Escape puts the window back where the drag began.
      SetWindowPos(hwnd, 0, origin.left, origin.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      SetWindowPos(hwnd, 0, origin.left + m.pt.x - start.x, origin.top + m.pt.y - start.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      // Painting is done at once so the contents keep up with the drag.
      UpdateWindow(hwnd);
    }
    return m.message != WM_LBUTTONUP;
  });
}

void TrackSize(HWND hwnd, LRESULT hit, POINT start) {
  Window* w = Find(hwnd);
  if (!w || IsMaximized(w)) return;
  const RECT origin = w->rect;
  // The limits are asked for once, before the drag, and hold until it ends.
  const MINMAXINFO limits = QueryMinMax(w);
  TrackInput(hwnd, [&](const MSG& m) {
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      MoveWindow(hwnd, origin.left, origin.top, origin.right - origin.left, origin.bottom - origin.top, TRUE);
      return false;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      const int dx = m.pt.x - start.x, dy = m.pt.y - start.y;
      RECT r = origin;
      // A corner belongs to two of these four tests, so it moves both of its edges.
      if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
      if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
      if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
      if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
      const int minW = limits.ptMinTrackSize.x, minH = limits.ptMinTrackSize.y;
      if (r.right - r.left < minW) {
        // The edge being dragged gives way and the opposite one stays. For a window from 100 to
        // 300 with a minimum of 120, dragging the left edge by 150 gives a width of 50, so left
        // goes back to 180.
        if (r.left != origin.left) r.left = r.right - minW;
        else r.right = r.left + minW;
      }
      if (r.bottom - r.top < minH) {
        if (r.top != origin.top) r.top = r.bottom - minH;
        else r.bottom = r.top + minH;
      }
      MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      UpdateWindow(hwnd);
    }
    return m.message != WM_LBUTTONUP;
  });
}

}  // namespace

void NcButtonDown(HWND hwnd, LRESULT hit, POINT screen) {
  Window* w = Find(hwnd);
  if (!w) return;
  Window* top = TopLevelOf(w);
  // The top-level window is activated before the part is acted on, so one click on an inactive
  // window does both.
  if (top && top->hwnd != ActiveWindow()) ActivateWindow(top->hwnd, WA_CLICKACTIVE);
  switch (hit) {
    case HTCAPTION:
      // A child without a full caption stays where it is.
      if (!(w->style & WS_CHILD) || (w->style & WS_CAPTION) == WS_CAPTION) TrackMove(hwnd, screen);
      break;
    case HTSYSMENU: TrackSystemMenu(hwnd, false); break;
    case HTMINBUTTON:
    case HTMAXBUTTON: TrackCaptionBox(hwnd, hit); break;
    case HTMENU: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, PointParam(screen.x, screen.y)); break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTBOTTOM:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT: TrackSize(hwnd, hit, screen); break;
    default: break;
  }
}

void NcDoubleClick(HWND hwnd, LRESULT hit, POINT screen) {
  Window* w = Find(hwnd);
  if (!w) return;
  if (hit == HTSYSMENU) {
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (hit == HTCAPTION) {
    // A minimized window reports its whole icon as caption, so a double click there restores it,
    // even without a maximize box.
    if (IsMinimized(w)) SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    else if (w->style & WS_MAXIMIZEBOX) SendMessage(hwnd, WM_SYSCOMMAND, IsMaximized(w) ? SC_RESTORE : SC_MAXIMIZE, 0);
  } else {
    // Elsewhere the second press acts like a first one, so quick clicks on a box or edge aren't
    // lost.
    NcButtonDown(hwnd, hit, screen);
  }
}

LRESULT SysCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // The low four bits of a system command are reserved for the system, so 0xF063 is still
  // SC_CLOSE, 0xF060.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      if (w->cls && (w->cls->wc.style & CS_NOCLOSE)) return 0;
      // Closing is only asked for here; the window's WM_CLOSE handling decides.
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
    case SC_RESTORE: ShowWindow(hwnd, IsMinimized(w) ? SW_RESTORE : SW_SHOWNORMAL); return 0;
    case SC_MOUSEMENU: {
      const int item = MenuBarItemAt(w, MAKEPOINT(lParam));
      // A negative item means the point is on no menu item, and no loop starts.
      if (item >= 0) TrackMenuBar(hwnd, item, false);
      return 0;
    }
    case SC_KEYMENU: {
      // The low byte is the character typed with Alt. A space opens the system menu, and zero,
      // meaning no character, opens the first bar item or, without a menu, the system menu.
      const BYTE c = static_cast<BYTE>(lParam);
      if (c == ' ') {
        if (w->style & WS_SYSMENU) TrackSystemMenu(hwnd, true);
        return 0;
      }
      if (c == 0) {
        if (w->menu) TrackMenuBar(hwnd, 0, true);
        else if (w->style & WS_SYSMENU) TrackSystemMenu(hwnd, true);
        return 0;
      }
      // Any other character is left to the menus to match as a mnemonic.
      OnMenuChar(hwnd, c);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace platform::user
