// A whole program's entry on the headless screen: WinMain runs its own
// loop over the scripted input and ends as its user closes it.
#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"

namespace {

using morvelo::test::GuiTest;

// Runs a complete program function through RunEntry and checks the exit code and the traces it
// leaves. ProgramProc records into the globals clicks and lastTimer, which the test can still read
// once the program has ended. The test resets both and queues its clicks first, since RunEntry
// returns only after the program's message loop has finished.
int clicks = 0;
DWORD lastTimer = 0;

LRESULT CALLBACK ProgramProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: SetTimer(h, 1, 500, nullptr); return 0;
    case WM_TIMER:
      lastTimer = GetTickCount();
      // Ticks 500 apart reach 2000 exactly on the fourth, so the timer ends there and lastTimer
      // keeps that value.
      if (lastTimer >= 2000) KillTimer(h, 1);
      return 0;
    case WM_LBUTTONDOWN: ++clicks; return 0;
    case WM_DESTROY: PostQuitMessage(7); return 0;
    default: return DefWindowProc(h, m, wp, lp);
  }
}

int PASCAL ProgramMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  if (previous) return 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = ProgramProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Program";
  RegisterClass(&wc);
  const HWND w = CreateWindow("Program", "Program", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, 0, 0,
                              instance, nullptr);
  ShowWindow(w, show == SW_SHOWNORMAL ? SW_SHOWMAXIMIZED : show);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // GetMessage returned 0 for WM_QUIT, whose wParam holds the 7 given to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

class ProgramEntryTest : public GuiTest {};

TEST_F(ProgramEntryTest, RunsTheScriptThenClosesLikeItsUser) {
  clicks = 0;
  lastTimer = 0;
  After(100).Click(300, 300).After(700).Click(310, 300);
  EXPECT_EQ(RunEntry(ProgramMain), 7) << "the quit code of WM_DESTROY's PostQuitMessage";
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(lastTimer, 2000u) << "timers ran on the virtual clock until the program stopped them";
  EXPECT_EQ(FindWindow("Program", nullptr), 0) << "its window was closed and destroyed";
}

}  // namespace
