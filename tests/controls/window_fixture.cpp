/*
 * Gives each control test a new parent window and reads the results back as screen pixels. SetUp
 * and Control both end in Pump, so painting is finished before a test looks at the screen. What
 * the children report passes through ParentProc into one static list, which outlives the fixture
 * object and is therefore emptied in SetUp.
 */
#include "window_fixture.h"

#include "platform/gdi.h"

namespace velkat10::test {
namespace {

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_USER:
    case WM_USER + 1:
      ControlWindows::Notices().push_back({message, wParam, lParam});
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint clears the update region; without it WM_PAINT would keep coming and Pump would
      // run to its limit.
      HDC dc = BeginPaint(window, &ps);
      HBRUSH brush = CreateSolidBrush(ControlWindows::kParentColour);
      FillRect(dc, &ps.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(window, &ps);
      return 0;
    }
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

std::vector<Notice>& ControlWindows::Notices() {
  static std::vector<Notice> notices;
  return notices;
}

void ControlWindows::SetUp() {
  TempRoot::SetUp();
  display = &platform::UseHeadlessDisplay(640, 480);
  platform::ResetWindowManager();
  Notices().clear();
  instance = platform::InstanceOf(reinterpret_cast<const void*>(&ParentProc));
  // The library's classes must be registered before Control can create a window of one of them.
  ASSERT_TRUE(REGISTERVELALL(instance));
  WNDCLASS wc{};
  wc.lpfnWndProc = ParentProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "ControlParent";
  ASSERT_NE(RegisterClass(&wc), 0);
  parent = CreateWindow("ControlParent", "Parent", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, 0, 0, instance, nullptr);
  ASSERT_NE(parent, 0);
  Pump();
}

void ControlWindows::TearDown() {
  platform::ResetWindowManager();
  VELKATFREEALLMEM();
  TempRoot::TearDown();
}

void ControlWindows::Pump() {
  MSG msg;
  for (int guard = 0; guard < 100000; ++guard) {
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    } else if (display->PendingEvents() > 0) {
      WaitMessage();
    } else {
      return;
    }
  }
  ADD_FAILURE() << "the message queue never ran dry";
}

HWND ControlWindows::Control(const char* className, const char* caption, WORD style, int x, int y, int w, int h,
                             int id) {
  // For a child window the menu argument carries the control id.
  HWND control = CreateWindow(className, caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                              static_cast<HMENU>(id), instance, nullptr);
  Pump();
  return control;
}

POINT ControlWindows::ScreenPoint(HWND window, int x, int y) const {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

COLORREF ControlWindows::ScreenAt(HWND window, int x, int y) const {
  const POINT p = ScreenPoint(window, x, y);
  const uint32_t pixel = display->Screen().At(p.x, p.y);
  // The screen holds red in bits 16-23, a COLORREF in bits 0-7: pixel 0xFF8000 becomes RGB(255,
  // 128, 0).
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

int ControlWindows::CountColour(HWND window, COLORREF colour) const {
  RECT r;
  GetClientRect(window, &r);
  int n = 0;
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) n += ScreenAt(window, x, y) == colour;
  return n;
}

}  // namespace velkat10::test
