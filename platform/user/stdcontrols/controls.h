// What the standard controls share inside w16user: their window
// procedures, the questions every control asks (its class, its parent's
// colours), notifications, and the drawing common to them (the push-button
// frame, the sunken border of the 3D look, arrows).
#pragma once

#include "core/edges.h"
#include "core/window_states.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace platform::user {

// ---- Standard classes --------------------------------------------------------------

// Window procedures of the standard classes (standard_classes.cpp registers them).
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);

constexpr char kComboListClass[] = "ComboLBox";

// Whether the window is of the standard class `name` ("button", "edit" ...).
bool IsClass(HWND window, const char* name);

// What a click does to a standard button, from the keyboard.
void ClickButton(HWND button);

// Notifies a control's parent: WM_COMMAND with the id and MAKELONG(control, code).
void NotifyParent(HWND control, WORD code, HWND target = 0);

// ---- Colours and drawing ------------------------------------------------------------

// Asks the parent (or `target`) for the control's colours with WM_CTLCOLOR
// and prepares the DC; the brush to fill with, never 0.
HBRUSH ControlColors(HWND control, HDC dc, WORD type, HWND target = 0);
// A raised grey button face inside a black outline; pressed sinks it.
// Returns the face rectangle inside the bevel.
RECT DrawButtonFrame(HDC dc, RECT r, bool pressed, int outline = 1, bool roundCorners = true);
// The 3D look's sunken border of edit, list and combo boxes, two pixels.
void DrawSunkenBorder(HDC dc, const RECT& r);
// The 3D look's one-pixel frame of a bordered edit or list box, drawn over
// its non-client border (WM_NCPAINT).
void PaintThreeDBorder(HWND window);
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(HDC dc, const RECT& box, Arrow direction, COLORREF color);
// Selects the control's font (or the system font) and gives the previous one.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);

// WM_PAINT of a control: `paint(window, dc, state)` between BeginPaint and
// EndPaint.
template <typename Paint, typename State>
LRESULT PaintControl(HWND window, Paint paint, State& state) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  paint(window, dc, state);
  EndPaint(window, &ps);
  return 0;
}

}  // namespace platform::user
