// The X server beneath SDL, reached through the libX11 that SDL loaded
// (looked up, not linked: on Wayland there is none, and nothing changes).
#include "sdl_host.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform::display {
namespace {

std::atomic<bool> lost{false};

void* X11Symbol(const char* name) {
  static void* const library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return library ? dlsym(library, name) : nullptr;
}

void* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// "Xft.dpi:\t192" among the resource lines.
float XftDpi(const char* resources) {
  for (const char* line = resources; line && *line;) {
    if (std::strncmp(line, "Xft.dpi:", 8) == 0) return std::strtof(line + 8, nullptr);
    line = std::strchr(line, '\n');
    if (line) ++line;
  }
  return 0;
}

// Xlib calls these when the connection breaks; returning from the exit
// handler keeps the process alive with the display marked dead, so the
// program can end as it does at the end of a session.
int QuietIoError(void*) {
  lost = true;
  return 0;
}
void KeepRunning(void*, void*) { lost = true; }

}  // namespace

float HostDpi(SDL_Window* window) {
  if (void* x = X11DisplayOf(window)) {
    using ResourceString = char* (*)(void*);
    using ScreenNumber = int (*)(void*);
    using ScreenMeasure = int (*)(void*, int);
    if (auto resources = reinterpret_cast<ResourceString>(X11Symbol("XResourceManagerString")))
      if (const float dpi = XftDpi(resources(x)); dpi > 0) return dpi;
    auto screenOf = reinterpret_cast<ScreenNumber>(X11Symbol("XDefaultScreen"));
    auto pixels = reinterpret_cast<ScreenMeasure>(X11Symbol("XDisplayWidth"));
    auto millimetres = reinterpret_cast<ScreenMeasure>(X11Symbol("XDisplayWidthMM"));
    if (screenOf && pixels && millimetres) {
      const int screen = screenOf(x);
      const int mm = millimetres(x, screen);
      if (mm > 0) return static_cast<float>(pixels(x, screen) * 25.4 / mm);
    }
  }
  float dpi = 0;
  const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetDisplayDPI(index < 0 ? 0 : index, &dpi, nullptr, nullptr) != 0) dpi = 0;
  return dpi;
}

void WatchConnection(SDL_Window* window) {
  void* x = X11DisplayOf(window);
  if (!x) return;
  using IoHandler = int (*)(void*);
  using SetIoHandler = IoHandler (*)(IoHandler);
  using ExitHandler = void (*)(void*, void*);
  using SetExitHandler = void (*)(void*, ExitHandler, void*);
  // Without the exit handler (libX11 before 1.7) Xlib still ends the process.
  auto setExit = reinterpret_cast<SetExitHandler>(X11Symbol("XSetIOErrorExitHandler"));
  auto setIo = reinterpret_cast<SetIoHandler>(X11Symbol("XSetIOErrorHandler"));
  if (!setExit || !setIo) return;
  setIo(&QuietIoError);
  setExit(x, &KeepRunning, nullptr);
}

bool ConnectionLost() { return lost; }

}  // namespace platform::display
