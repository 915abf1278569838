// System metrics and colours. Sizes are those of the original on a VGA
// screen (caption 20, menu bar 18, frames 4, icons 32); colours are the
// classic grey scheme.
#include <array>

#include "core/wm.h"
#include "platform/gdi.h"

namespace platform::user {
namespace {

// Answers queries for window measurements, system colours and the double-click time from
// constants, the live screen bounds and one shared colour table. SetSysColors changes the table
// and tells the top-level windows; the brushes are not touched then, but are checked against the
// table when GetSysColorBrush is next asked for one. BackgroundBrush turns a class's background
// value into a usable brush through that same path.
struct Colors {
  std::array<COLORREF, COLOR_ENDCOLORS + 1> values{
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(0, 128, 128),    // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
      RGB(192, 192, 192),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(128, 128, 128),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
  };
  // Filled on request; 0 means not made yet. Each slot belongs to the colour with the same index.
  std::array<HBRUSH, COLOR_ENDCOLORS + 1> brushes{};
};

Colors& TheColors() {
  static Colors c;
  return c;
}

UINT doubleClickTime = 500;

}  // namespace

int MenuBarHeight() { return GetSystemMetrics(SM_CYMENU); }

UINT DoubleClickTime() { return doubleClickTime; }

// Gives 0 both for a class without a background and for a value that is neither a brush nor a
// colour number, so callers must expect 0.
HBRUSH BackgroundBrush(HBRUSH classBrush) {
  if (classBrush == 0) return 0;
  // A real brush wins; small numbers that are no brush are COLOR_* + 1.
  LOGBRUSH lb{};
  if (GetObject(classBrush, sizeof lb, &lb) == static_cast<int>(sizeof lb)) return classBrush;
  // The offset of 1 keeps colour 0 apart from no brush at all. A class brush of 6, for example,
  // gives index 5, the window colour.
  if (classBrush >= 1 && classBrush <= COLOR_ENDCOLORS + 1) return GetSysColorBrush(classBrush - 1);
  return 0;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    // Right and bottom stand for width and height, which holds only while the screen starts at
    // 0,0.
    case SM_CXSCREEN: return ScreenBounds().right;
    case SM_CYSCREEN: return ScreenBounds().bottom;
    case SM_CXVSCROLL: return 17;
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 4;
    case SM_CYDLGFRAME: return 4;
    case SM_CYVTHUMB: return 17;
    case SM_CXHTHUMB: return 17;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return ScreenBounds().right;
    case SM_CYFULLSCREEN: return ScreenBounds().bottom - 20;
    case SM_MOUSEPRESENT: return 1;
    case SM_CYVSCROLL: return 17;
    case SM_CXHSCROLL: return 17;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXFRAME: return 4;
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 64;
    case SM_CYICONSPACING: return 64;
    default: return 0;
  }
}

COLORREF WINAPI GetSysColor(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS) return 0;
  return TheColors().values[static_cast<size_t>(index)];
}

HBRUSH WINAPI GetSysColorBrush(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS) return 0;
  Colors& c = TheColors();
  HBRUSH& b = c.brushes[static_cast<size_t>(index)];
  LOGBRUSH lb{};
  // The cached handle is used again only if it still names a brush of the table's current colour.
  // The brush may have been deleted, or SetSysColors may have changed the colour since; either way
  // a new one is made.
  if (b == 0 || GetObject(b, sizeof lb, &lb) != static_cast<int>(sizeof lb) || lb.lbColor != c.values[index])
    b = CreateSolidBrush(c.values[static_cast<size_t>(index)]);
  return b;
}

void WINAPI SetSysColors(int count, const int* indices, const COLORREF* colors) {
  if (!indices || !colors) return;
  for (int i = 0; i < count; ++i) {
    // A bad index is skipped alone, so the valid ones after it still take effect.
    if (indices[i] < 0 || indices[i] > COLOR_ENDCOLORS) continue;
    TheColors().values[static_cast<size_t>(indices[i])] = colors[i];
  }
  // The loop runs over a copy because a handler may create or destroy windows, which would change
  // the live list during the iteration.
  for (HWND h : std::vector<HWND>(Desktop().children)) SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
  InvalidateScreenArea(Region(ScreenBounds()));
}

UINT WINAPI GetDoubleClickTime() { return doubleClickTime; }
void WINAPI SetDoubleClickTime(UINT milliseconds) { doubleClickTime = milliseconds == 0 ? 500 : milliseconds; }
