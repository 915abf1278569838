// The process's one display: opened on first use from the settings the
// layer was given, or set outright by tests and the GUI harness.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/display.h"
#include "platform/module.h"

namespace platform {
namespace {

std::mutex openMutex;
DisplaySettings settings;
std::unique_ptr<Display> owned;
// Read without the lock: the audio thread wakes the display through it.
std::atomic<Display*> current{nullptr};

// The host window lives in a plug-in, so that programs that never show a
// window never load SDL and the window system's libraries.
using OpenSdlDisplayEntry = Display* (*)(const DisplaySettings& settings, std::string* whyNot);
constexpr char kSdlPlugin[] = "libw16display_sdl.so";
constexpr char kSdlEntry[] = "MorveloOpenSdlDisplay";

std::unique_ptr<Display> OpenSdlDisplay(const DisplaySettings& s, std::string* whyNot) {
  auto open = reinterpret_cast<OpenSdlDisplayEntry>(HostPluginEntry(kSdlPlugin, kSdlEntry, whyNot));
  if (!open) return nullptr;
  return std::unique_ptr<Display>(open(s, whyNot));
}

std::string ProgramName() {
  std::error_code error;
  const std::string name = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
  return name.empty() ? "morvelo" : name;
}

}  // namespace

void ConfigureDisplay(const DisplaySettings& s) {
  std::lock_guard lock(openMutex);
  settings = s;
}

std::unique_ptr<Display> OpenDisplay(const DisplaySettings& s, std::string* whyNot) {
  if (s.kind == DisplayKind::Headless) return std::make_unique<HeadlessDisplay>(s.width, s.height);
  std::string reason;
  if (auto sdl = OpenSdlDisplay(s, &reason)) return sdl;
  if (whyNot) *whyNot = reason.empty() ? "no reason given" : reason;
  return nullptr;
}

Display& CurrentDisplay() {
  if (Display* d = current.load(std::memory_order_acquire)) return *d;
  std::lock_guard lock(openMutex);
  if (!owned) {
    std::string whyNot;
    owned = OpenDisplay(settings, &whyNot);
    if (!owned) {
      // A program of windows with no screen to show them on cannot run;
      // only the headless screen runs without one, and only when asked for.
      std::fprintf(stderr, "%s: cannot open a window: %s\n", ProgramName().c_str(), whyNot.c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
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
