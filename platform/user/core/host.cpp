// The window layer's side of the display: the screen it paints into, the
// clock, presenting what was painted, and waiting for input or a timer.
#include "core/wm.h"
#include "platform/gdi_surface.h"
#include "platform/platform_ini.h"

namespace platform::user {
namespace {

struct HostState {
  Display* bound = nullptr;
  int width = 0;
  int height = 0;
  Region dirty;
  DWORD lastPresent = 0;
  std::function<void()> idleHook;
};

HostState& TheHost() {
  static HostState h;
  return h;
}

// Long operations draw and call PeekMessage without ever waiting; showing
// their drawing this often keeps a progress bar moving without costing
// them time.
constexpr DWORD kPresentInterval = 30;

}  // namespace

Display& Host() {
  // The display opens on first use as PLATFORM.INI's [display] asks.
  static const bool configured = [] {
    ConfigureDisplay(CurrentPlatformSettings().display);
    return true;
  }();
  (void)configured;
  Display& d = CurrentDisplay();
  HostState& h = TheHost();
  if (h.bound != &d) {
    h.bound = &d;
    h.width = d.Screen().width;
    h.height = d.Screen().height;
    h.dirty = Region();
    SetScreenSurface(&d.Screen());
    // The headless screens of tests and scripts end when their script does.
    if (!dynamic_cast<HeadlessDisplay*>(&d)) WatchHostSignals();
  }
  return d;
}

Surface& Screen() { return Host().Screen(); }

RECT ScreenBounds() {
  Surface& s = Screen();
  return RECT{0, 0, s.width, s.height};
}

DWORD Now() { return Host().Now(); }

void MarkScreenDirty(const RECT& r) {
  HostState& h = TheHost();
  h.dirty = h.dirty.Union(Region(Intersection(r, ScreenBounds())));
}

void PresentNow() {
  Display& d = Host();
  HostState& h = TheHost();
  h.lastPresent = d.Now();
  if (h.dirty.Empty()) return;
  std::vector<RECT> rects(h.dirty.Rects().begin(), h.dirty.Rects().end());
  h.dirty = Region();
  d.Present(rects);
}

void PresentIfDue() {
  HostState& h = TheHost();
  if (h.dirty.Empty()) return;
  if (Now() - h.lastPresent >= kPresentInterval) PresentNow();
}

bool WaitForInputOrGiveUp() {
  HostState& h = TheHost();
  if (h.idleHook) h.idleHook();
  PresentNow();
  Display& d = Host();
  const DWORD deadline = NextTimerDue();
  if (auto* headless = dynamic_cast<HeadlessDisplay*>(&d)) {
    // A virtual screen with nothing scripted and no timer would wait
    // forever: nothing can happen any more, so the caller stops.
    if (deadline == kWaitForever && headless->PendingEvents() == 0) return false;
  }
  d.Wait(deadline);
  return true;
}

void OnScreenResized() {
  HostState& h = TheHost();
  Surface& s = Screen();
  if (s.width == h.width && s.height == h.height) return;
  h.width = s.width;
  h.height = s.height;
  SetScreenSurface(&s);
  ResizeDesktop();
}

}  // namespace platform::user

namespace platform {

void PresentScreen() { user::PresentNow(); }

bool PumpMessagesUntil(DWORD deadline, int* quitCode) {
  Display& d = user::Host();
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        if (quitCode) *quitCode = static_cast<int16_t>(msg.wParam);
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    const DWORD now = d.Now();
    if (static_cast<int32_t>(now - deadline) >= 0) {
      user::PresentNow();
      return true;
    }
    DWORD next = user::NextTimerDue();
    if (next == kWaitForever || static_cast<int32_t>(next - deadline) > 0) next = deadline;
    user::PresentNow();
    d.Wait(next);
  }
}

void SetIdleHook(std::function<void()> hook) { user::TheHost().idleHook = std::move(hook); }

}  // namespace platform
