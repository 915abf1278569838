// The process's one display: opened on first use from the settings the
// layer was given, or set outright by tests and the GUI harness.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/display.h"
#include "sdl_display.h"

namespace platform {
namespace {

std::mutex openMutex;
DisplaySettings settings;
std::unique_ptr<Display> owned;
// Read without the lock: the audio thread wakes the display through it.
std::atomic<Display*> current{nullptr};

bool DesktopPresent() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

void ConfigureDisplay(const DisplaySettings& s) {
  std::lock_guard lock(openMutex);
  settings = s;
}

std::unique_ptr<Display> OpenDisplay(const DisplaySettings& s, std::string* whyNot) {
  const bool trySdl = s.kind == DisplayKind::Sdl || (s.kind == DisplayKind::Automatic && DesktopPresent());
  if (trySdl) {
    std::string reason;
    if (auto sdl = display::SdlDisplay::Open(s, &reason)) return sdl;
    if (whyNot) *whyNot = reason;
    if (s.kind == DisplayKind::Sdl) return nullptr;
  }
  return std::make_unique<HeadlessDisplay>(s.width, s.height);
}

Display& CurrentDisplay() {
  if (Display* d = current.load(std::memory_order_acquire)) return *d;
  std::lock_guard lock(openMutex);
  if (!owned) {
    std::string whyNot;
    owned = OpenDisplay(settings, &whyNot);
    if (!whyNot.empty()) std::fprintf(stderr, "cannot open a window on the desktop (%s); running without a screen\n", whyNot.c_str());
    if (!owned) owned = std::make_unique<HeadlessDisplay>(settings.width, settings.height);
    current.store(owned.get(), std::memory_order_release);
  }
  return *owned;
}

std::unique_ptr<Display> SetCurrentDisplay(std::unique_ptr<Display> display) {
  std::lock_guard lock(openMutex);
  std::swap(owned, display);
  current.store(owned.get(), std::memory_order_release);
  return display;
}

HeadlessDisplay& UseHeadlessDisplay(int width, int height) {
  auto headless = std::make_unique<HeadlessDisplay>(width, height);
  HeadlessDisplay& result = *headless;
  SetCurrentDisplay(std::move(headless));
  return result;
}

void Bell() { CurrentDisplay().Bell(); }

}  // namespace platform
