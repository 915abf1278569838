// The "scrollbar" class: arrow boxes at both ends, the shaft and a square
// thumb, as the 16-bit API drew them. The bar only reports: clicks and
// drags become WM_VSCROLL or WM_HSCROLL to the parent (repeated while an
// arrow or the shaft is held), and the parent moves the thumb with
// SetScrollPos.
#include <algorithm>

#include "stdcontrols/controls.h"

namespace platform::user {
namespace {

constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 350;  // ms before a held arrow repeats, then every kRepeat
constexpr UINT kRepeat = 50;

enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

// The position changes through SetScrollPos and SetScrollRange, while a drag moves only
// trackPosition. A press is in progress as long as pressed is not None; inside, grab and
// trackPosition matter only then.
struct ScrollState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  UINT disabled = ESB_ENABLE_BOTH;
  Part pressed = Part::None;
  bool inside = false;  // the mouse is over the pressed part
  // In pixels from the thumb's start, so the thumb does not jump under the mouse when it is taken.
  int grab = 0;         // where in the thumb it was taken
  int trackPosition = 0;
};

WindowStates<ScrollState>& States() {
  static WindowStates<ScrollState> states("#scrollbar");
  return states;
}

bool Vertical(HWND window) { return (GetWindowLong(window, GWL_STYLE) & SBS_VERT) != 0; }

// Lengths along the bar.
struct Layout {
  int length = 0;  // of the whole bar
  int arrow = 0;   // each arrow box
  int thumb = 0;
  int thumbAt = 0;  // start of the thumb; meaningful when hasThumb
  bool active = false;    // there is a range to scroll and the bar is enabled
  bool hasThumb = false;  // ... and room for the thumb between the arrows
};

// The position is a parameter so that painting can place the thumb where it is being dragged while
// hit tests use the stored position.
Layout LayoutOf(HWND window, const ScrollState& s, int position) {
  RECT r;
  GetClientRect(window, &r);
  Layout l;
  const bool v = Vertical(window);
  l.length = v ? r.bottom : r.right;
  const int across = v ? r.right : r.bottom;
  // A bar too short for two square arrows splits its length between them: 20 long and 16 across
  // gives two of 10 and no shaft.
  l.arrow = std::min(across, l.length / 2);
  l.thumb = across;
  // Pixels the thumb can move. A bar 100 long and 16 across leaves 100 - 32 - 16 = 52; below zero
  // there is no thumb.
  const int travel = l.length - 2 * l.arrow - l.thumb;
  l.active = s.maximum > s.minimum && s.disabled != ESB_DISABLE_BOTH && IsWindowEnabled(window);
  l.hasThumb = l.active && travel >= 0;
  if (l.hasThumb) {
    const long span = s.maximum - s.minimum;
    // Rounded to the nearest pixel: position 25 of 0 to 100 with 52 to travel gives (1300 + 50) /
    // 100 = 13, so the thumb starts at 29. hasThumb implies a range above zero, so the division
    // holds.
    l.thumbAt = l.arrow + static_cast<int>((static_cast<long>(std::clamp(position, s.minimum, s.maximum) - s.minimum) * travel + span / 2) / span);
  }
  return l;
}

// Looks only along the bar, so a mouse that slips off sideways is still on the same part. With the
// thumb at 29 on a 100-pixel bar, 20 is PageUp, 29 to 44 the thumb, 45 PageDown and 84 LineDown.
Part PartAt(HWND window, const ScrollState& s, POINT p) {
  const Layout l = LayoutOf(window, s, s.position);
  const int at = Vertical(window) ? p.y : p.x;
  if (at < 0 || at >= l.length) return Part::None;
  if (at < l.arrow) return Part::LineUp;
  if (at >= l.length - l.arrow) return Part::LineDown;
  if (!l.hasThumb) return Part::None;
  if (at < l.thumbAt) return Part::PageUp;
  if (at >= l.thumbAt + l.thumb) return Part::PageDown;
  return Part::Thumb;
}

// The position travels in a 16-bit word, so larger values are cut. The parent handles the message
// before this returns and may move the thumb, or even destroy the bar, in the meantime.
void Report(HWND window, WPARAM code, int position) {
  const HWND parent = GetParent(window);
  if (!parent) return;
  SendMessage(parent, Vertical(window) ? WM_VSCROLL : WM_HSCROLL, code,
              MAKELPARAM(static_cast<WORD>(position), window));
}

// Called only for arrows and shaft; the thumb has its own codes.
WPARAM CodeOf(Part part) {
  switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::LineDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

RECT Span(HWND window, int from, int to) {
  RECT r;
  GetClientRect(window, &r);
  return Vertical(window) ? RECT{0, from, r.right, to} : RECT{from, 0, to, r.bottom};
}

void DrawArrowBox(HWND window, HDC dc, RECT box, Arrow direction, bool pressed, bool enabled) {
  const RECT face = DrawButtonFrame(dc, box, pressed, 1, false);
  RECT glyph = face;
  if (pressed) OffsetRect(&glyph, -1, -1);
  (void)window;
  DrawArrow(dc, glyph, direction, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

void Paint(HWND window, HDC dc, const ScrollState& s) {
  // During a drag the thumb follows the mouse even if the parent does not answer SB_THUMBTRACK
  // with SetScrollPos.
  const int position = s.pressed == Part::Thumb ? s.trackPosition : s.position;
  const Layout l = LayoutOf(window, s, position);
  const bool v = Vertical(window);
  const bool enabled = IsWindowEnabled(window) != 0;
  const bool upOn = enabled && l.active && !(s.disabled & ESB_DISABLE_LTUP);
  const bool downOn = enabled && l.active && !(s.disabled & ESB_DISABLE_RTDN);
  DrawArrowBox(window, dc, Span(window, 0, l.arrow), v ? Arrow::Up : Arrow::Left,
               s.pressed == Part::LineUp && s.inside, upOn);
  DrawArrowBox(window, dc, Span(window, l.length - l.arrow, l.length), v ? Arrow::Down : Arrow::Right,
               s.pressed == Part::LineDown && s.inside, downOn);
  const RECT shaft = Span(window, l.arrow, l.length - l.arrow);
  FillRect(dc, &shaft, ControlColors(window, dc, CTLCOLOR_SCROLLBAR));
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  if (v) {
    VLine(dc, shaft.left, shaft.top, shaft.bottom, black);
    VLine(dc, shaft.right - 1, shaft.top, shaft.bottom, black);
  } else {
    HLine(dc, shaft.left, shaft.right, shaft.top, black);
    HLine(dc, shaft.left, shaft.right, shaft.bottom - 1, black);
  }
  // The held stretch of shaft is shown by inverting what is already painted, so this must follow
  // the fill and the border lines.
  if (s.inside && (s.pressed == Part::PageUp || s.pressed == Part::PageDown)) {
    RECT held = s.pressed == Part::PageUp ? Span(window, l.arrow, l.thumbAt) : Span(window, l.thumbAt + l.thumb, l.length - l.arrow);
    InvertRect(dc, &held);
  }
  if (l.hasThumb) DrawButtonFrame(dc, Span(window, l.thumbAt, l.thumbAt + l.thumb), false, 1, false);
}

// The inverse of LayoutOf. With 52 pixels of travel, a range of 0 to 100, a 16-pixel arrow and a
// grab of 5, the mouse at 50 gives 29 pixels and (2900 + 26) / 52 = 56. Dragging past either end
// stays at the minimum or maximum.
int PositionFor(HWND window, const ScrollState& s, POINT p) {
  const Layout l = LayoutOf(window, s, s.position);
  const int travel = l.length - 2 * l.arrow - l.thumb;
  // Without travel there is nothing to divide by.
  if (travel <= 0) return s.minimum;
  const int at = (Vertical(window) ? p.y : p.x) - s.grab - l.arrow;
  const long span = s.maximum - s.minimum;
  return s.minimum + static_cast<int>((static_cast<long>(std::clamp(at, 0, travel)) * span + travel / 2) / travel);
}

void Press(HWND window, ScrollState& s, POINT p) {
  const Part part = PartAt(window, s, p);
  if (part == Part::None) return;
  // With no range or a disabled bar the arrows still have a place in the layout, but a press on
  // them does nothing.
  if (!LayoutOf(window, s, s.position).active) return;
  if ((part == Part::LineUp && (s.disabled & ESB_DISABLE_LTUP)) || (part == Part::LineDown && (s.disabled & ESB_DISABLE_RTDN)))
    return;
  s.pressed = part;
  s.inside = true;
  // With the capture, moves and the button's release arrive even when the mouse has left the bar.
  SetCapture(window);
  if (part == Part::Thumb) {
    const Layout l = LayoutOf(window, s, s.position);
    s.grab = (Vertical(window) ? p.y : p.x) - l.thumbAt;
    s.trackPosition = s.position;
  } else {
    // An arrow or the shaft scrolls once immediately and repeats only after the longer first
    // delay. The thumb reports nothing until it moves.
    Report(window, CodeOf(part), s.position);
    SetTimer(window, kRepeatTimer, kFirstRepeat, nullptr);
  }
  InvalidateRect(window, nullptr, FALSE);
}

void Release(HWND window, ScrollState& s) {
  const Part part = s.pressed;
  // Cleared before the parent hears anything: if its handler takes the focus away, WM_KILLFOCUS
  // finds no press and does not release twice. The thumb is also painted at the stored position
  // again, so a parent that ignores SB_THUMBPOSITION sees it spring back.
  s.pressed = Part::None;
  KillTimer(window, kRepeatTimer);
  if (GetCapture() == window) ReleaseCapture();
  InvalidateRect(window, nullptr, FALSE);
  if (part == Part::Thumb) Report(window, SB_THUMBPOSITION, s.trackPosition);
  // The parent may have destroyed the bar while handling the thumb's message, hence the check.
  if (part != Part::None && IsWindow(window)) Report(window, SB_ENDSCROLL, 0);
}

// Null for anything but SB_CTL on a "scrollbar" window; the public functions below then do nothing
// or answer 0.
std::shared_ptr<ScrollState> ScrollStateOf(HWND window, int bar) {
  if (bar != SB_CTL || !IsClass(window, "scrollbar")) return nullptr;
  return States().Get(window);
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) States().Create(window);
  // The shared pointer keeps the state alive through this call even if the parent destroys the bar
  // while answering a report.
  auto s = States().Get(window);
  if (!s) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      States().Destroy(window);
      return DefWindowProc(window, message, wParam, lParam);
    // Paint covers the whole bar, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(window, Paint, *s);
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The second click of a quick pair arrives as a double click and must scroll like the first.
    case WM_LBUTTONDBLCLK: Press(window, *s, MAKEPOINT(lParam)); return 0;
    case WM_MOUSEMOVE:
      if (s->pressed == Part::Thumb) {
        const int p = PositionFor(window, *s, MAKEPOINT(lParam));
        // Mouse moves within the same position are not reported, so the parent scrolls only when
        // there is something to change.
        if (p != s->trackPosition) {
          s->trackPosition = p;
          InvalidateRect(window, nullptr, FALSE);
          Report(window, SB_THUMBTRACK, p);
        }
      } else if (s->pressed != Part::None) {
        // Sliding off the pressed part releases its look and pauses the repeat, but the press goes
        // on; sliding back resumes it.
        const bool inside = PartAt(window, *s, MAKEPOINT(lParam)) == s->pressed;
        if (inside != s->inside) {
          s->inside = inside;
          InvalidateRect(window, nullptr, FALSE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->pressed != Part::None) Release(window, *s);
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && s->pressed != Part::None && s->pressed != Part::Thumb) {
        // Setting the same timer again replaces the 350 ms first delay with the 50 ms repeat.
        SetTimer(window, kRepeatTimer, kRepeat, nullptr);
        POINT p;
        // Read afresh on each tick: the thumb moves under a resting mouse, and no WM_MOUSEMOVE
        // comes to update inside.
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        // The shaft repeats only while the thumb has not reached the mouse.
        if (s->inside && PartAt(window, *s, p) == s->pressed) Report(window, CodeOf(s->pressed), s->position);
      }
      return 0;
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
      // Ends the press as if the button had been released, so the parent still gets its
      // SB_ENDSCROLL and a dragged thumb stays where it was.
      if (s->pressed != Part::None) Release(window, *s);
      return 0;
    case WM_KEYDOWN: {
      WPARAM code;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      Report(window, code, s->position);
      // A key has no release to wait for, so the end follows at once and the parent sees the same
      // sequence as from the mouse.
      Report(window, SB_ENDSCROLL, 0);
      return 0;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::user

using namespace platform::user;

int WINAPI SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  auto s = ScrollStateOf(window, bar);
  if (!s) return 0;
  const int old = s->position;
  // std::clamp needs its bounds in order, and a range may have been set with the minimum above the
  // maximum.
  s->position = std::clamp(position, std::min(s->minimum, s->maximum), std::max(s->minimum, s->maximum));
  if (redraw && old != s->position) InvalidateRect(window, nullptr, FALSE);
  return old;
}

int WINAPI GetScrollPos(HWND window, int bar) {
  auto s = ScrollStateOf(window, bar);
  return s ? s->position : 0;
}

void WINAPI SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  auto s = ScrollStateOf(window, bar);
  if (!s) return;
  s->minimum = minimum;
  s->maximum = maximum;
  // A position outside the new range is pulled to its nearer end. When both change, set the range
  // first, or SetScrollPos clamps to the old one.
  s->position = std::clamp(s->position, std::min(minimum, maximum), std::max(minimum, maximum));
  if (redraw) InvalidateRect(window, nullptr, FALSE);
}

void WINAPI GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  // Either pointer may be null. Without a scroll bar state both values come back as 0.
  auto s = ScrollStateOf(window, bar);
  if (minimum) *minimum = s ? s->minimum : 0;
  if (maximum) *maximum = s ? s->maximum : 0;
}

void WINAPI ShowScrollBar(HWND window, int bar, BOOL show) {
  if (ScrollStateOf(window, bar)) ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
}

BOOL WINAPI EnableScrollBar(HWND window, int bar, UINT arrows) {
  auto s = ScrollStateOf(window, bar);
  if (!s) return FALSE;
  // With both bits set LayoutOf calls the bar inactive: no thumb, grey arrows and no answer to
  // presses. One bit turns off just that arrow. The window itself stays enabled.
  s->disabled = arrows & ESB_DISABLE_BOTH;
  InvalidateRect(window, nullptr, FALSE);
  return TRUE;
}
