// Activation of top-level windows, the keyboard focus, the mouse capture
// and enabling, with the messages each change sends.
#include "core/wm.h"
#include "core/wm_state.h"
#include "input/input.h"

namespace platform::user {

namespace {

// Keeps the active window, the focus window and the capture window in one shared FocusState and
// sends the messages that go with each change. SetFocus activates the top-level window first, and
// ActivateWindow drops a focus left outside the window it activates, so the two call each other.
// Deliver can run program code that destroys windows or moves the focus again, so handles are
// looked up anew after it and the state is compared again before going on.
FocusState& State() { return Wm().focus; }

// A handle of 0 is in no subtree, so callers can pass an empty focus or capture.
bool InSubtree(HWND root, HWND h) { return h != 0 && (h == root || IsChild(root, h)); }

bool CanActivate(Window* w) {
  return w && IsTopLevel(w) && !w->system && !w->destroying && (w->style & WS_VISIBLE) &&
         !(w->style & WS_DISABLED);
}

// The old window may be destroyed while it handles WM_NCACTIVATE, hence the second Find before
// WM_ACTIVATE.
void Deactivate(HWND old, HWND next) {
  Window* o = Find(old);
  if (!o) return;
  Deliver(old, WM_NCACTIVATE, FALSE, 0);
  if (!Find(old)) return;
  Deliver(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(next, IsMinimized(Find(next)) ? 1 : 0));
}

}  // namespace

HWND ActiveWindow() { return State().active; }
HWND CaptureWindow() { return State().capture; }

void ActivateWindow(HWND hwnd, WPARAM how) {
  Window* w = Find(hwnd);
  if (!CanActivate(w)) return;
  FocusState& s = State();
  const HWND old = s.active;
  if (old == hwnd) return;
  Deactivate(old, hwnd);
  // Deactivating the old window may have destroyed, hidden or disabled the new one, so it must
  // qualify again.
  if (!(w = Find(hwnd)) || !CanActivate(w)) return;
  // Set before the new window hears anything, so a handler that asks for the active window already
  // gets this one.
  s.active = hwnd;
  if (!s.appActive) {
    s.appActive = true;
    // Walks a copy, because a WM_ACTIVATEAPP handler may create or destroy top-level windows and
    // change the list.
    for (HWND h : std::vector<HWND>(Desktop().children)) {
      Window* t = Find(h);
      if (t && !t->system) Deliver(h, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (!(w = Find(hwnd))) return;
  }
  // Raises the window without moving or sizing it; SWP_NOACTIVATE keeps the raise from asking for
  // activation again.
  ApplyWindowPos(hwnd, HWND_TOP, w->rect, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!(w = Find(hwnd))) return;
  if (Window* owner = Find(w->owner)) owner->lastActivePopup = hwnd;
  w->lastActivePopup = hwnd;
  // The host window is named after the active window of the program.
  if (!(w->style & WS_CHILD) && !w->text.empty()) Host().SetTitle(w->text);
  Deliver(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (!Find(hwnd)) return;
  // The handler may set the focus itself or activate another window, so the focus check below
  // applies only if this window is still the active one.
  Deliver(hwnd, WM_ACTIVATE, how, MAKELPARAM(old, IsMinimized(Find(hwnd)) ? 1 : 0));
  // The focus lives in the active window or nowhere.
  if (s.active == hwnd && s.focus && !InSubtree(hwnd, s.focus)) SetFocus(0);
}

// Finds a successor for a window that is going away: its owner if that can be activated and is not
// minimized, else the first suitable window in the desktop's list. Popups owned by the leaving
// window and topmost windows are passed over.
void ActivateOther(Window* leaving) {
  const HWND gone = leaving->hwnd;
  Window* pick = nullptr;
  Window* owner = Find(leaving->owner);
  if (CanActivate(owner) && !IsMinimized(owner)) pick = owner;
  if (!pick) {
    for (HWND h : Desktop().children) {
      Window* t = Find(h);
      if (t == leaving || !CanActivate(t) || IsMinimized(t)) continue;
      if (t->owner == gone) continue;
      if (t->exStyle & WS_EX_TOPMOST) continue;
      pick = t;
      break;
    }
  }
  if (pick) {
    // ActivateWindow also deactivates the leaving window, so that is done by hand only when there
    // is no successor.
    ActivateWindow(pick->hwnd, WA_ACTIVE);
    return;
  }
  FocusState& s = State();
  if (s.active == gone) {
    Deactivate(gone, 0);
    s.active = 0;
    if (s.focus && InSubtree(gone, s.focus)) SetFocus(0);
  }
}

// A child hands the focus to its parent if that is shown and not being destroyed; otherwise nobody
// has it.
void MoveFocusOutOf(Window* w) {
  FocusState& s = State();
  if (!InSubtree(w->hwnd, s.focus)) return;
  if (!IsTopLevel(w)) {
    Window* p = Find(w->parent);
    if (p && !p->destroying && IsShown(p)) {
      SetFocus(p->hwnd);
      return;
    }
  }
  SetFocus(0);
}

void ForgetFocusAndActivation(Window* dying) {
  const HWND h = dying->hwnd;
  MoveFocusOutOf(dying);
  // Moving the focus ran window procedures, so the window is looked up again before it is used.
  Window* w = Find(h);
  if (w && IsTopLevel(w) && State().active == h) ActivateOther(w);
  FocusState& s = State();
  // Capture and any activation still left are cleared directly, with no message.
  if (InSubtree(h, s.capture)) s.capture = 0;
  if (s.active == h) s.active = 0;
}

// Clears exact matches only, not children, and sends nothing.
void ForgetHandle(HWND hwnd) {
  if (State().capture == hwnd) State().capture = 0;
  if (State().focus == hwnd) State().focus = 0;
  if (State().active == hwnd) State().active = 0;
}

void SetAppActive(bool active) {
  FocusState& s = State();
  // ActivateWindow sets this flag too, so a repeated notice from the display does not send
  // WM_ACTIVATEAPP twice.
  if (s.appActive == active) return;
  s.appActive = active;
  for (HWND h : std::vector<HWND>(Desktop().children)) {
    Window* t = Find(h);
    if (t && !t->system) Deliver(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  }
  // The active window stays recorded while the program is in the background; only its frame is
  // told.
  if (Find(s.active)) Deliver(s.active, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HWND WINAPI SetFocus(HWND window) {
  FocusState& s = State();
  const HWND previous = s.focus;
  if (window == 0) {
    if (previous) {
      // Cleared before WM_KILLFOCUS, so the handler already sees no focus.
      s.focus = 0;
      Deliver(previous, WM_KILLFOCUS, 0, 0);
    }
    return previous;
  }
  Window* w = Find(window);
  if (!w || w->destroying) return 0;
  Window* top = TopLevelOf(w);
  if (!top) return 0;
  if (top->hwnd != s.active) {
    ActivateWindow(top->hwnd, WA_ACTIVE);
    // Activation can be refused, for example by a disabled top-level window, and then the focus
    // stays where it was.
    if (!Find(window) || s.active != top->hwnd) return previous;
  }
  if (s.focus == window) return previous;
  // Read again, since activation may have moved the focus; the return value is still the focus
  // from before the call.
  const HWND old = s.focus;
  s.focus = window;
  if (old && Find(old)) Deliver(old, WM_KILLFOCUS, window, 0);
  // If the WM_KILLFOCUS handler moved the focus elsewhere, this window gets no WM_SETFOCUS.
  if (s.focus == window && Find(window)) Deliver(window, WM_SETFOCUS, old, 0);
  return previous;
}

HWND WINAPI GetFocus() { return State().focus; }

HWND WINAPI SetActiveWindow(HWND window) {
  const HWND previous = State().active;
  Window* w = Find(window);
  Window* top = w ? TopLevelOf(w) : nullptr;
  if (top) ActivateWindow(top->hwnd, WA_ACTIVE);
  return previous;
}

HWND WINAPI GetActiveWindow() { return State().active; }

BOOL WINAPI SetForegroundWindow(HWND window) {
  SetActiveWindow(window);
  return State().active == window;
}

HWND WINAPI SetCapture(HWND window) {
  const HWND previous = State().capture;
  State().capture = Find(window) ? window : 0;
  return previous;
}

void WINAPI ReleaseCapture() { State().capture = 0; }

HWND WINAPI GetCapture() { return State().capture; }

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // Already in the wanted state: no message is sent. The result tells whether the window was
  // disabled before the call, not whether the call worked.
  if ((enable != 0) == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // A disabled window may keep neither focus nor capture, and that includes its children.
    if (InSubtree(window, State().focus)) SetFocus(0);
    if (InSubtree(window, State().capture)) State().capture = 0;
  }
  if (Find(window)) Deliver(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
  Window* w = Find(window);
  return w && !(w->style & WS_DISABLED);
}
