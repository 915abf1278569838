// The "button" class: push buttons (the default one with its thick
// border), check boxes, three-state boxes, radio buttons and group boxes.
// The mouse presses a button while it is held over it; Space does the
// same from the keyboard; the release clicks, which checks automatic boxes
// and radio buttons and sends BN_CLICKED to the parent.
#include "dialogs/dialogs.h"
#include "stdcontrols/button_state.h"

namespace platform::user {
namespace {

// Turns mouse, keyboard and BM_* messages into changes of one ButtonState per window. ButtonProc
// creates the state at WM_NCCREATE and drops it at WM_NCDESTROY; messages that find no state go to
// DefWindowProc. SetPushed and SetCheck change the look and invalidate the window when something
// differs, and PaintButton draws it later at WM_PAINT. A finished press goes through EndTracking
// and then Click, which updates the automatic types before the parent is notified.
WindowStates<ButtonState>& States() {
  static WindowStates<ButtonState> states("#button");
  return states;
}

void Redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

void SetPushed(HWND window, ButtonState& s, bool pushed) {
  // Mouse moves and key repeats call this again and again; stopping here saves the repaint and
  // keeps BN_HILITE and BN_UNHILITE to real changes.
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  Redraw(window);
  if (ButtonType(window) == BS_USERBUTTON) NotifyParent(window, pushed ? BN_HILITE : BN_UNHILITE);
}

void SetCheck(HWND window, ButtonState& s, WPARAM check) {
  const DWORD type = ButtonType(window);
  if (!IsCheckType(type) && !IsRadioType(type)) return;
  WORD value = static_cast<WORD>(check);
  // Two-state types take any nonzero value as checked, so 2 becomes BST_CHECKED. Three-state types
  // cap it instead, so 5 becomes BST_INDETERMINATE. The value was cut to 16 bits before either
  // test.
  if (type != BS_3STATE && type != BS_AUTO3STATE) value = value ? BST_CHECKED : BST_UNCHECKED;
  else if (value > BST_INDETERMINATE) value = BST_INDETERMINATE;
  if (IsRadioType(type)) {
    // The checked radio button of a group is the one Tab stops at.
    const LONG_PTR style = GetWindowLong(window, GWL_STYLE);
    const LONG_PTR wanted = value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    // The tab stop is brought into line even when the check itself does not change, but the style
    // is written only if the bit differs.
    if (wanted != style) SetWindowLong(window, GWL_STYLE, wanted);
  }
  if (s.check != value) {
    s.check = value;
    Redraw(window);
  }
}

void Click(HWND window) {
  auto s = States().Get(window);
  if (!s) return;
  switch (ButtonType(window)) {
    case BS_AUTOCHECKBOX: SetCheck(window, *s, s->check ? BST_UNCHECKED : BST_CHECKED); break;
    // Steps through unchecked, checked, indeterminate and back: 0, 1, 2, 0.
    case BS_AUTO3STATE: SetCheck(window, *s, (s->check + 1) % 3); break;
    case BS_AUTORADIOBUTTON: {
      const HWND parent = GetParent(window);
      // The other automatic radio buttons of the group are cleared before this one is set.
      // BM_SETCHECK takes them through SetCheck, so they lose WS_TABSTOP along with their check.
      for (HWND other : GroupOf(parent, window)) {
        if (other != window && IsClass(other, "button") && ButtonType(other) == BS_AUTORADIOBUTTON)
          SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      SetCheck(window, *s, BST_CHECKED);
      break;
    }
    // The non-automatic types keep their check as it is; the program sets it in answer to
    // BN_CLICKED.
    default: break;
  }
  // Sent last, so a parent that asks for BM_GETCHECK in its handler gets the new value.
  NotifyParent(window, BN_CLICKED);
}

LRESULT DialogCode(DWORD type) {
  switch (type) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
    case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

void EndTracking(HWND window, ButtonState& s) {
  // Both flags are cleared before the capture is released and the button raised, so code that runs
  // during those calls finds the press already over. No click is made here; that is left to the
  // caller.
  s.tracking = false;
  s.spaceDown = false;
  if (GetCapture() == window) ReleaseCapture();
  SetPushed(window, s, false);
}

}  // namespace

// Clicks without showing the button pressed. Windows of other classes and group boxes are ignored.
void ClickButton(HWND window) {
  if (IsClass(window, "button") && ButtonType(window) != BS_GROUPBOX) Click(window);
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) States().Create(window);
  auto s = States().Get(window);
  if (!s) return DefWindowProc(window, message, wParam, lParam);
  const DWORD type = ButtonType(window);
  switch (message) {
    case WM_NCDESTROY:
      States().Destroy(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE: return DialogCode(type);
    case WM_NCHITTEST:
      // A group box lets the mouse through to what it frames.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(window, message, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(window, PaintButton, *s);
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(window, message, wParam, lParam);
      Redraw(window);
      return r;
    }
    case WM_ENABLE: Redraw(window); return 0;
    case WM_SETFONT:
      s->font = wParam;
      if (lParam) Redraw(window);
      return 0;
    case WM_GETFONT: return s->font;
    case BM_GETCHECK: return (IsCheckType(type) || IsRadioType(type)) ? s->check : 0;
    case BM_SETCHECK: SetCheck(window, *s, wParam); return 0;
    case BM_GETSTATE:
      // The check value sits in the low bits with the flags above it: a checked box that is
      // pressed and has the focus gives 1 + 4 + 8 = 13.
      return s->check | (s->pushed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(window, *s, wParam != 0); return 0;
    case BM_SETSTYLE: {
      const LONG_PTR style = GetWindowLong(window, GWL_STYLE);
      // Only the low 16 bits, which hold the button styles, are replaced; the WS_* bits above them
      // stay.
      SetWindowLong(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(0xFFFF)) | (wParam & 0xFFFF));
      if (lParam) Redraw(window);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // These types report a double click as such. The others fall through and treat it as another
      // press, so quick clicking on a push button or check box loses no click.
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW) {
        NotifyParent(window, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      if (GetFocus() != window) SetFocus(window);
      // SetFocus lets other windows run their focus handlers, which may destroy this button or
      // move the focus on. Capturing the mouse after that would start a press on the wrong window.
      if (!IsWindow(window) || GetFocus() != window) return 0;
      SetCapture(window);
      s->tracking = true;
      SetPushed(window, *s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) {
        RECT r;
        GetClientRect(window, &r);
        // With the mouse captured, moves outside the button arrive here too, so it rises when the
        // pointer leaves and sinks again when it comes back.
        SetPushed(window, *s, PtInRect(&r, MAKEPOINT(lParam)) != 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        // Must be read before EndTracking, which clears pushed. Letting go outside the button
        // therefore ends the press without a click.
        const bool inside = s->pushed;
        EndTracking(window, *s);
        if (inside) Click(window);
      }
      return 0;
    case WM_KEYDOWN:
      // Space is not taken while the mouse holds the button, so one press cannot turn into two
      // clicks.
      if (wParam == VK_SPACE && type != BS_GROUPBOX && !s->tracking) {
        s->spaceDown = true;
        SetPushed(window, *s, true);
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    case WM_KEYUP:
      // A release counts only if this button saw Space go down; a key pressed elsewhere before the
      // focus moved here does not click.
      if (wParam == VK_SPACE && s->spaceDown) {
        EndTracking(window, *s);
        Click(window);
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    case WM_SETFOCUS:
      Redraw(window);
      // The window losing the focus is passed first and the one gaining it second. In WM_SETFOCUS
      // wParam is the loser, in WM_KILLFOCUS the gainer, hence the swapped arguments there.
      if (IsPushType(type)) CheckDefPushButton(DialogOf(window), wParam, window);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus in the middle of a press gives it up: the button rises and no BN_CLICKED
      // is sent.
      if (s->tracking || s->spaceDown) EndTracking(window, *s);
      Redraw(window);
      if (IsPushType(type)) CheckDefPushButton(DialogOf(window), window, wParam);
      return 0;
    case WM_CANCELMODE:
      if (s->tracking || s->spaceDown) EndTracking(window, *s);
      return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::user
