// What the dialog manager and the standard controls share inside w16user:
// per-window state kept beside the window tree, the drawing bits common to
// the controls (3D edges, arrows, control colours), and the dialog
// manager's entries the controls call.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"
#include "platform/user.h"

namespace platform::user {

// State objects of one kind of window, keyed by handle. A window property
// carries the serial number of its object, so an object left behind by a
// reset window manager never attaches to a new window that reuses the
// handle. Procedures hold the shared_ptr while they work: a control
// destroyed from inside its own notification keeps its state until the
// procedure returns.
template <typename T>
class WindowStates {
 public:
  explicit WindowStates(const char* property) : property_(property) {}

  std::shared_ptr<T> Create(HWND window) {
    if (++next_ == 0) next_ = 1;
    auto state = std::make_shared<T>();
    states_[window] = Entry{next_, state};
    SetProp(window, property_, next_);
    return state;
  }
  std::shared_ptr<T> Get(HWND window) const {
    auto it = states_.find(window);
    if (it == states_.end() || GetProp(window, property_) != it->second.serial) return nullptr;
    return it->second.state;
  }
  void Destroy(HWND window) {
    if (Get(window)) states_.erase(window);
    RemoveProp(window, property_);
  }

 private:
  struct Entry {
    HANDLE serial;
    std::shared_ptr<T> state;
  };
  const char* property_;
  HANDLE next_ = 0;
  std::unordered_map<HWND, Entry> states_;
};

// ---- Standard classes --------------------------------------------------------------

// Window procedures of the standard classes (dialog_classes.cpp registers them).
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);

constexpr char kDialogClass[] = "#32770";
constexpr char kComboListClass[] = "ComboLBox";

// Whether the window is of the standard class `name` ("button", "edit" ...).
bool IsClass(HWND window, const char* name);

// ---- Dialog manager ----------------------------------------------------------------

// The dialog a window belongs to: itself when it is a dialog, else the
// nearest dialog among its parents; 0 when there is none.
HWND DialogOf(HWND window);
bool IsDialog(HWND window);
// The focus moved to `control` inside `dialog`: the push button that
// takes Return gets the thick border.
void CheckDefPushButton(HWND dialog, HWND oldFocus, HWND newFocus);
// Focus as the dialog keyboard gives it: an edit gets its whole text
// selected, and the default button follows.
void DialogSetFocus(HWND dialog, HWND control);
// The control's mnemonic character ('&D' in "&Do it"), lower case; 0 for none.
char MnemonicOf(const std::string& text);

// The controls of a dialog (or plain window) in dialog order: the order
// of its template, then any controls made later.
std::vector<HWND> DialogItems(HWND parent);
// Every control of the group `control` belongs to, in dialog order.
std::vector<HWND> GroupOf(HWND parent, HWND control);
// What a click does to a standard button, from the keyboard.
void ClickButton(HWND button);

// Notifies a control's parent: WM_COMMAND with the id and MAKELONG(control, code).
void NotifyParent(HWND control, WORD code, HWND target = 0);

// ---- Colours and drawing ------------------------------------------------------------

// Asks the parent (or `target`) for the control's colours with WM_CTLCOLOR
// and prepares the DC; the brush to fill with, never 0.
HBRUSH ControlColors(HWND control, HDC dc, WORD type, HWND target = 0);
void FillSolid(HDC dc, const RECT& r, COLORREF color);
void HLine(HDC dc, int x1, int x2, int y, COLORREF color);
void VLine(HDC dc, int x, int y1, int y2, COLORREF color);
// Light on the top and left, shadow on the bottom and right, one pixel.
void Edge(HDC dc, const RECT& r, COLORREF light, COLORREF shadow);
// A raised grey button face inside a black outline; pressed sinks it.
// Returns the face rectangle inside the bevel.
RECT DrawButtonFrame(HDC dc, RECT r, bool pressed, int outline = 1, bool roundCorners = true);
// The 3D look's sunken border of edit, list and combo boxes, two pixels.
void DrawSunkenBorder(HDC dc, const RECT& r);
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(HDC dc, const RECT& box, Arrow direction, COLORREF color);
// Selects the control's font (or the system font) and gives the previous one.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);

}  // namespace platform::user
