// The control gallery: one window showing every VELKAT10 control in every
// style, with a progress window running. With --snapshot FILE it runs on the
// headless display, lets the progress window advance a few seconds of
// virtual time, writes the screen to FILE and ends.
#include <cstring>
#include <string>

#include "gallery_layout.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/user.h"
#include "velkat10/velkat10.h"
#include "../tool_help.h"

namespace {

constexpr UINT kStepTimer = 1;
constexpr LONG kTotal = 1000;
std::string snapshotPath;
LONG done = 0;

LRESULT CALLBACK GalleryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      SETBKGND(dc, &r);
      gallery::PaintBackdrops(dc);
      gallery::PaintDrawingSamples(dc, 576);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kStepTimer) {
        done += 13;
        if (!NEXTSLIDE(done, kTotal) || done >= kTotal) {
          KillTimer(window, kStepTimer);
          EXITSLIDER();
        }
      }
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_DESTROY:
      if (GetParent(window) == 0) PostQuitMessage(0);  // the main window, not the corner one
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void PumpUntilIdle() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

int PASCAL GalleryMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  if (!REGISTERVELALL(instance)) return 1;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GalleryWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = "VelGallery";
  RegisterClass(&wc);
  HWND main = CreateWindow("VelGallery", "VELKAT10 gallery", WS_POPUP | WS_VISIBLE, 0, 0,
                           gallery::kWidth, gallery::kHeight, 0, 0, instance, nullptr);
  gallery::CreateSamples(main, instance);
  ShowWindow(main, show);
  UpdateWindow(main);

  // The progress window centres itself over its owner: an unshown window
  // in the lower right corner keeps it off the samples.
  HWND corner = CreateWindow("VelGallery", "", WS_POPUP, gallery::kWidth - 310, gallery::kHeight - 166, 296, 152,
                             main, 0, instance, nullptr);
  INITSLIDER(corner, "Gallery", "Copying the samples");
  SetTimer(main, kStepTimer, 100, nullptr);

  if (!snapshotPath.empty()) {
    // Forty steps of virtual time: the bar a little past half way and a
    // remaining-time estimate shown.
    MSG msg;
    for (int steps = 0; steps < 40 && GetMessage(&msg, 0, 0, 0);) {
      if (msg.message == WM_TIMER && msg.hwnd == main) ++steps;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    PumpUntilIdle();
    const bool written = platform::WritePng(platform::CurrentDisplay().Screen(), snapshotPath);
    DestroyWindow(main);
    return written ? 0 : 1;
  }
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

constexpr char kUsage[] =
    "usage: morvelo-gallery [--snapshot FILE]\n"
    "\n"
    "Shows every control of the control library and the progress window;\n"
    "--snapshot draws them on a headless screen and writes it to FILE (PNG).\n";

int main(int argc, char** argv) {
  if (morvelo_tools::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc == 3 && strcmp(argv[1], "--snapshot") == 0) {
    snapshotPath = argv[2];
    platform::UseHeadlessDisplay(gallery::kWidth, gallery::kHeight);
  }
  return platform::RunProgram(GalleryMain, 1, argv);
}
