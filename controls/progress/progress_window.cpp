// The progress window: the reporter of the progress protocol in window
// programs. One window at a time; all its state is library-wide.
#include <memory>

#include "frame/library_state.h"
#include "platform/mmsystem.h"
#include "platform/user.h"
#include "slider_math.h"
#include "velkat10/progress_window.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

constexpr int kWidth = 296, kHeight = 152;
constexpr DWORD kModalFrame = 0x80;
constexpr WORD kStopButtonStyle = 0x0100;  // box, impressed: a red disc
constexpr WORD kLineStyle = 0x7B06;        // 18-pixel bold sans, shadow, texture
constexpr int kMessagesPerStep = 3;

// Shared by the reporter and the window procedure: the procedure sets `stop` and paints from
// `position`, while Step sets the position and reads `stop`.
struct SliderState {
  HWND window = 0;
  HWND stopButton = 0;
  HWND timeLabel = 0;
  int position = 0;
  bool stop = false;
  DWORD startTime = 0;
  DWORD timeSlot = 0;  // survives runs, as the library's data does
} slider;

// The filled part of the bar starts at x = 20 and is one pixel wide for every 16 of position: 1600
// gives 100 pixels, a right edge of 120.
RECT Filled(int bottom) { return {20, 40, 20 + slider.position / 16, bottom}; }

// Needs slider.window to be set already, as it is the parent. All children get the same
// identifier, so WM_COMMAND cannot tell them apart by it.
HWND Child(LPCSTR className, LPCSTR text, WORD style, int x, int y, int w, int h) {
  return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, slider.window,
                      static_cast<HMENU>(SLIDER_CHILD_ID), SliderInstance(), nullptr);
}

class ProgressWindow : public ProgressReporter {
 public:
  LONG Begin(HWND owner, LPCSTR caption, LPCSTR text) override {
    // A run begun while another is still open would leave that window on
    // screen for good.
    if (slider.window != 0) Close();
    // Reset before the window is created, because its painting reads the position and would
    // otherwise show the last run's bar.
    slider.position = 0;
    slider.stop = false;
    slider.window = CreateWindow("Slider", caption ? caption : "Processing state",
                                 WS_POPUP | WS_VISIBLE | WS_CAPTION | kModalFrame, 0, 0, kWidth, kHeight, owner, 0,
                                 SliderInstance(), nullptr);
    slider.stopButton = Child("VelBut", "()", kStopButtonStyle, 108, 98, 80, 24);
    Child("VelText", text ? text : "", kLineStyle, 0, 0, kWidth, 24);
    slider.timeLabel = Child("VelText", "Still 10 secs...", kLineStyle, 0, 74, kWidth, 24);
    ShowWindow(slider.window, SW_SHOWNORMAL);
    slider.startTime = timeGetTime();
    return static_cast<LONG>(slider.startTime);
  }

  bool Step(LONG done, LONG total) override {
    ScaleProgress(done, total);
    slider.position = SliderPosition(done, total);
    // Hundredths of a second since Begin; the unsigned difference stays right when the timer wraps
    // around. Dividing by 128 makes slots of 1.28 seconds, so 3000 ms is 300 and slot 2, and the
    // label is worked out again only when the slot changes.
    const DWORD elapsed = (timeGetTime() - slider.startTime) / 10;
    if (elapsed / 128 != slider.timeSlot) {
      slider.timeSlot = elapsed / 128;
      if (auto text = RemainingText(elapsed, SliderPercent(done, total))) {
        SetWindowText(slider.timeLabel, text->c_str());
        // Paints the label at once; the program is busy with its operation and might not get to
        // the paint message soon.
        UpdateWindow(slider.timeLabel);
      }
    }
    DrawBar();
    // Without a window a filter of 0 would dispatch every window's input.
    if (slider.window == 0) return !slider.stop;
    MSG msg;
    // Lets the window answer while the operation runs. The filter takes in the window's children,
    // so a click on the stop button is dispatched here, sets slider.stop through WM_COMMAND and
    // makes this same call return false. The limit keeps a full queue from holding up the work.
    for (int i = 0; i < kMessagesPerStep && PeekMessage(&msg, slider.window, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return !slider.stop;
  }

  void End() override {
    Close();
    slider.stop = false;
    MessageBeep(0);
  }

 private:
  // The button goes before its parent, which would destroy it too and leave a dead handle; the two
  // text lines go with the parent. The cleared handles tell Begin, Step and DrawBar that no window
  // is open.
  static void Close() {
    CloseWindow(slider.window);
    DestroyWindow(slider.stopButton);
    DestroyWindow(slider.window);
    slider.window = slider.stopButton = slider.timeLabel = 0;
  }

  // Draws straight to the window, outside WM_PAINT, so the bar advances at every step without
  // waiting for a paint message.
  static void DrawBar() {
    if (slider.window == 0) return;
    HDC dc = GetDC(slider.window);
    const RECT filled = Filled(55);
    SETINVBKGND(dc, &filled);
    RECT frame = {20, 40, 277, 56};
    InflateRect(&frame, 2, 1);
    FRAMESIMPLE3DRECT(dc, &frame, 1, RGB(255, 255, 255), RGB(0, 0, 0));
    // Works on the rectangle already widened: 18, 39, 279, 57 becomes 16, 35, 281, 61, a sunken
    // frame around the raised one.
    InflateRect(&frame, 2, 4);
    FRAMESIMPLE3DRECT(dc, &frame, 1, RGB(0, 0, 0), RGB(255, 255, 255));
    ReleaseDC(slider.window, dc);
  }
};

void PaintSlider(HWND window) {
  RECT update;
  // Must come before BeginPaint, which validates the window and leaves no update rectangle to ask
  // for.
  GetUpdateRect(window, &update, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  SETBKGND(dc, &update);
  const RECT filled = Filled(56);
  SETINVBKGND(dc, &filled);
  RECT frame = {20, 40, 276, 56};
  InflateRect(&frame, 3, 5);
  FRAMESIMPLE3DRECT(dc, &frame, 1, RGB(0, 0, 0), RGB(255, 255, 255));
  EndPaint(window, &ps);
}

}  // namespace

// The same object every time; BindProgressWindow compares against it to recognise its own
// reporter.
std::shared_ptr<ProgressReporter> ProgressWindowReporter() {
  static const std::shared_ptr<ProgressReporter> window = std::make_shared<ProgressWindow>();
  return window;
}

void BindProgressWindow() {
  const auto window = ProgressWindowReporter();
  // The previous reporter is learned only by replacing it, so the window is bound first and
  // another reporter put back afterwards.
  auto previous = SetProgressReporter(window);
  // Registering again must not drop a reporter a test or tool bound since.
  if (previous && previous != window) SetProgressReporter(previous);
}

}  // namespace velkat10

extern "C" LRESULT CALLBACK SLIDERWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Begin creates the window at 0, 0; centring it here moves it before it is first shown.
      CENTERDLG(window);
      return 0;
    case WM_PAINT:
      velkat10::PaintSlider(window);
      return 1;
    case WM_COMMAND:
      if (wParam == SLIDER_CHILD_ID) {
        // Only a flag: the window stays open until EXITSLIDER or a new run closes it. The message
        // box holds up the dispatch, so Step returns false only after the user has closed the box.
        velkat10::slider.stop = true;
        MessageBox(0, "Processing not terminated!", nullptr, MB_ICONHAND);
        return 1;
      }
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
