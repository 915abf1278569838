// The GUI test harness: a program's window code on the headless display
// with the virtual clock, scripted clicks, drags, keys and text, pixel
// reads, and a PNG snapshot of the screen when a test fails. The message
// log records what window procedures receive, by message name.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "morvelo/test_support.h"
#include "platform/display.h"
#include "platform/module.h"
#include "platform/user.h"

namespace morvelo::test {

// Every message a (non-system) window procedure receives while it runs.
class MessageLog {
 public:
  struct Entry {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  MessageLog();  // starts recording
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  void Clear() { entries_.clear(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // Names of the messages `hwnd` received (0: every window), in order,
  // keeping only those in `only` when it is not empty.
  std::vector<std::string> Names(HWND hwnd = 0, const std::set<UINT>& only = {}) const;
  // The same joined by blanks: "WM_CREATE WM_SIZE WM_MOVE".
  std::string Joined(HWND hwnd = 0, const std::set<UINT>& only = {}) const;
  // Entries of one message for one window.
  std::vector<Entry> Of(HWND hwnd, UINT message) const;

 private:
  std::vector<Entry> entries_;
};

class GuiTest : public TempRoot {
 public:
  static constexpr int kScreenWidth = 640;
  static constexpr int kScreenHeight = 480;

  platform::HeadlessDisplay& Display() { return *display_; }
  DWORD Now() { return display_->Now(); }

  // Input, queued at the current virtual time (or after `After`).
  GuiTest& After(DWORD milliseconds);
  GuiTest& MoveMouse(int x, int y);
  GuiTest& Click(int x, int y, platform::MouseButton button = platform::MouseButton::Left);
  // A click at a client point of a window.
  GuiTest& ClickOn(HWND window, int x, int y, platform::MouseButton button = platform::MouseButton::Left);
  GuiTest& DoubleClick(int x, int y);
  GuiTest& Drag(POINT from, POINT to, int steps = 4);
  GuiTest& Key(UINT vk);
  GuiTest& KeyDown(UINT vk);
  GuiTest& KeyUp(UINT vk);
  // Keys held in order, the last one pressed and released, then the rest
  // released: Chord({VK_CONTROL, 'O'}).
  GuiTest& Chord(std::initializer_list<UINT> keys);
  GuiTest& Type(const std::string& text);
  // Screen position of a client point of a window.
  static POINT OnScreen(HWND window, int x, int y);

  // Runs the message loop until nothing is left to do now (no time passes).
  // False when WM_QUIT came.
  bool RunUntilIdle();
  // Runs it for a span of virtual time: timers fire and scripted input
  // arrives as their times come.
  bool RunFor(DWORD milliseconds);
  int QuitCode() const { return quitCode_; }

  // A program's entry, called as the OS called it, on this screen: it runs
  // the queued script and ends when the script has run out and the
  // program's own loop would wait forever.
  int RunEntry(platform::WinMainProc entry, const char* commandLine = "");

  // Pixels as COLORREF: the screen, or a window's client area.
  COLORREF ScreenPixel(int x, int y);
  COLORREF ClientPixel(HWND window, int x, int y);
  // Writes the screen to a PNG file and returns its path: `name` inside the
  // snapshot folder ($MORVELO_SNAPSHOTS, else the temporary folder).
  std::string Snapshot(const std::string& name);

  // Opens a message box, a drop-down (the list of `combo`, or a popup
  // menu without one) and the help window over `window` one after the
  // other, closes each, and expects the screen to come back pixel for
  // pixel as it was. Snapshots of both screens are written on a difference.
  void ExpectCoveringWindowsLeaveNoTrace(HWND window, HWND combo = 0);

 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  platform::HeadlessDisplay* display_ = nullptr;
  int quitCode_ = 0;
};

// While it lives, the control library's texture, laid at random offsets on
// every paint, is laid the same way each time a window paints: the random
// generator is seeded by the window at each of its paint messages. A
// repaint then differs from the paint before only where something was not
// painted again. (It takes the layer's message spy: no MessageLog beside it.)
class SteadyTexture {
 public:
  SteadyTexture();
  ~SteadyTexture();
  SteadyTexture(const SteadyTexture&) = delete;
  SteadyTexture& operator=(const SteadyTexture&) = delete;
};

// Where snapshots go: $MORVELO_SNAPSHOTS, else a folder in the temporary one.
std::string SnapshotFolder();

// The instance of the test program (classes and windows of tests use it).
HINSTANCE TestInstance();

// A window class whose procedure only logs (through the message log) and
// defers to DefWindowProc, registered for the test's instance.
ATOM RegisterPlainClass(const char* name, UINT style = 0, HBRUSH background = 0, WNDPROC proc = nullptr);

}  // namespace morvelo::test
