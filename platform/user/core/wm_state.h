// The window manager's state, gathered in one object: what a fresh window
// manager starts from, member by member (tests start each case from one).
// What has to outlive a fresh start stays with its file: windows retired
// while a procedure still runs, the posted queue with its lock (other
// threads post), the flags the thread-safe post reads, the mouse position
// and the characters typed with keys still in messages, the atoms given out.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/wm.h"
#include "menus/menu_model.h"
#include "platform/display.h"

namespace platform::user {

// ---- Windows (core/window_table.cpp) ------------------------------------------------

constexpr HWND kFirstWindowHandle = 0x0010;
constexpr HWND kLastWindowHandle = 0xFFEF;  // keeps clear of HWND_BROADCAST and HWND_NOTOPMOST

// A window by its handle, in pages of 256 handles made when a handle on them
// is first given out: handles are given in turn, so a program with a few
// windows makes one small page, not a table of every handle.
struct WindowSlots {
  using Page = std::array<std::unique_ptr<Window>, 256>;
  std::array<std::unique_ptr<Page>, 0x10000 / 256> pages;

  // The slot of `hwnd`, or null when its page was never made (no window).
  std::unique_ptr<Window>* Slot(HWND hwnd) {
    const auto& page = pages[hwnd >> 8];
    return page ? &(*page)[hwnd & 0xFF] : nullptr;
  }
  std::unique_ptr<Window>& MakeSlot(HWND hwnd) {
    auto& page = pages[hwnd >> 8];
    if (!page) page = std::make_unique<Page>();
    return (*page)[hwnd & 0xFF];
  }

  HWND next = kFirstWindowHandle;
  HWND desktop = 0;
};

// ---- Timers (core/timers.cpp) -------------------------------------------------------

struct Timer {
  HWND hwnd = 0;
  UINT id = 0;
  DWORD period = 1;
  DWORD due = 0;
  TIMERPROC proc = nullptr;
};

struct TimerTable {
  std::vector<Timer> list;
  UINT nextId = 1;  // for timers without a window
};

// ---- Input (input/input.cpp, input/focus.cpp, input/cursors.cpp) ----------------------

struct QueuedInput {
  MSG msg;
  int vk = -1;       // key messages: the key, and whether it went down
  bool down = false;
  uint16_t held = 0;  // buttons and keys held with it
};

struct LastClick {
  DWORD time = 0;
  POINT pt{-1000, -1000};
  HWND hwnd = 0;
  MouseButton button = MouseButton::None;
  bool client = false;
  bool armed = false;
};

struct InputQueues {
  std::deque<InputEvent> pending;  // polled from the display, not yet turned into messages
  std::deque<QueuedInput> queue;
  std::array<BYTE, 256> keys{};   // as of the last message removed
  std::array<BYTE, 256> async{};  // as the display last said
  LastClick click;
};

struct FocusState {
  HWND active = 0;
  HWND focus = 0;
  HWND capture = 0;
  bool appActive = false;
};

constexpr HCURSOR kFirstCustomCursor = 0x0100;

struct CursorTable {
  std::map<HCURSOR, MonoCursor> custom;
  HCURSOR next = kFirstCustomCursor;
  HCURSOR current = 0;
  int showCount = 0;
};

// ---- Menus and accelerators (menus/) ---------------------------------------------------

struct MenuTable {
  std::map<HMENU, std::unique_ptr<Menu>> menus;
  HMENU next = 0x0100;
};

struct AcceleratorTable {
  std::map<HACCEL, std::vector<ACCEL>> tables;
  HACCEL next = 0x0100;
};

// The menu loop running innermost (menus/menu_loop.cpp).
struct MenuTracker;

// ---- Icons (core/icons.cpp) ----------------------------------------------------------

struct Icon {
  HBITMAP mask = 0;    // white keeps the screen, black takes the picture
  HBITMAP colour = 0;
  int width = 0;
  int height = 0;
};

struct IconTable {
  std::map<HICON, Icon> icons;
  std::map<uintptr_t, HICON> system;
  HICON next = 0x0100;
};

// ---- Painting (core/paint.cpp, core/visible.cpp) -----------------------------------------

struct PaintingDC {
  HWND hwnd;
  HDC dc;
};

struct OutstandingDC {
  HWND hwnd;
  RECT bounds;  // screen area it can touch
};

// ---- All of it ---------------------------------------------------------------------------

struct WindowManagerState {
  WindowSlots windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  TimerTable timers;
  InputQueues input;
  FocusState focus;
  CursorTable cursors;
  MenuTable menus;
  AcceleratorTable accelerators;
  MenuTracker* menuLoop = nullptr;
  IconTable icons;
  std::vector<PaintingDC> painting;    // BeginPaint's DCs until EndPaint
  std::map<HDC, OutstandingDC> dcs;    // every DC handed out on the screen
  int cascade = 0;                     // where the next CW_USEDEFAULT window goes
  bool altAlone = false;               // Alt went down and nothing else since: its release opens the menu
};

WindowManagerState& Wm();

// Puts a fresh state in place of the old one, after giving back what the
// old one holds outside itself: its windows (marked dead for the
// thread-safe post, freed once no procedure runs), the icons' bitmaps and
// the DCs on the screen. The posted queue is emptied under its lock.
void ReplaceWindowManagerState();

// The windows of the table are retired (window_table.cpp).
void RetireAllWindows();

}  // namespace platform::user
