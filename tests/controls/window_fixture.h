// Window tests of the controls on the headless display: a fresh window
// manager, the library's classes under the test's instance, a parent window
// that records what its children tell it, and a pump that runs the scripted
// input to its end.
#pragma once

#include <string>
#include <vector>

#include "morvelo/test_support.h"
#include "platform/display.h"
#include "platform/module.h"
#include "platform/user.h"
#include "velkat10/velkat10.h"

namespace velkat10::test {

struct Notice {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class ControlWindows : public morvelo::test::TempRoot {
 public:
  static std::vector<Notice>& Notices();
  // The parent paints itself in this colour, so transparency shows.
  static constexpr COLORREF kParentColour = RGB(10, 200, 30);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs posted messages, scripted input and paints until nothing is left.
  void Pump();
  // A child control of the parent window, at (x, y) in its client area.
  HWND Control(const char* className, const char* caption, WORD style, int x, int y, int w, int h, int id = 42);
  // The colour on screen at a point of a window's client area.
  COLORREF ScreenAt(HWND window, int x, int y) const;
  POINT ScreenPoint(HWND window, int x, int y) const;
  // How many pixels of the window's client area are exactly `colour`.
  int CountColour(HWND window, COLORREF colour) const;

  platform::HeadlessDisplay* display = nullptr;
  HINSTANCE instance = 0;
  HWND parent = 0;
};

}  // namespace velkat10::test
