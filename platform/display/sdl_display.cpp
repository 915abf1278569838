// Opening the host window, showing the screen, the clock, waiting and the bell.
#include "sdl_display.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "charset.h"
#include "host_scale.h"
#include "screen_resize.h"
#include "sdl_host.h"

namespace platform::display {
namespace {

// How long the visual bell shows, as long as a terminal's visible bell.
constexpr uint32_t kBellMilliseconds = 100;

}  // namespace

std::string StartSdlVideo(bool accelerated) {
  static std::mutex starting;
  static bool started = false;
  std::lock_guard lock(starting);
  if (started) return {};
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A click on an inactive window both activates it and counts, as on the original desktop.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window layer ends the program on SIGINT and SIGTERM itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A desktop or nothing: SDL's offscreen and console drivers would run a
  // program nobody can see. SDL_VIDEODRIVER still picks any driver.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const std::string x11 = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  const std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  if (!asked || !*asked) {
    if (x11.empty() && wayland.empty()) return "no desktop to show it on (DISPLAY is not set)";
    const std::string drivers = x11.empty() ? "wayland" : wayland.empty() ? "x11" : "x11,wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (!accelerated) {
    // The screen is one streaming texture drawn at a whole-number scale:
    // SDL's software renderer does that without loading the host's OpenGL
    // (tens of megabytes and a thread a core for a software GL).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (asked && *asked) return std::string("SDL video: ") + SDL_GetError();
    return "the desktop does not answer (" + (x11.empty() ? "WAYLAND_DISPLAY=" + wayland : "DISPLAY=" + x11) + ")";
  }
  // Keeps the GL driver loaded between windows.
  if (accelerated) SDL_GL_LoadLibrary(nullptr);
  started = true;
  return {};
}

std::unique_ptr<SdlDisplay> SdlDisplay::Open(const DisplaySettings& settings, std::string* whyNot) {
  auto fail = [&](const char* what) {
    if (whyNot) *whyNot = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (const std::string failed = StartSdlVideo(settings.accelerated); !failed.empty()) {
    if (whyNot) *whyNot = failed;
    return nullptr;
  }
  std::unique_ptr<SdlDisplay> d(new SdlDisplay());

  int width = std::max(settings.width, 64);
  int height = std::max(settings.height, 64);
  const std::string title = Cp1252ToUtf8(settings.title);
  d->window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!d->window_) return fail("window");
  d->renderer_.reset(SDL_CreateRenderer(d->window_.get(), -1, settings.accelerated ? 0 : SDL_RENDERER_SOFTWARE));
  if (!d->renderer_) d->renderer_.reset(SDL_CreateRenderer(d->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!d->renderer_) return fail("renderer");

  // High-density hosts give more drawable pixels than window units.
  int drawableW = 0, drawableH = 0;
  SDL_GetRendererOutputSize(d->renderer_.get(), &drawableW, &drawableH);
  const int hostRatio = std::max(1, drawableW / width);
  const float dpi = HostDpi(d->window_.get());
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  d->scale_ = ChooseScale(settings.scale, hostRatio, dpi, usable.w * hostRatio, usable.h * hostRatio);
  if (usable.w > 0 && usable.h > 0) {
    width = std::clamp(usable.w * hostRatio / d->scale_, 1, width);
    height = std::clamp(usable.h * hostRatio / d->scale_, 1, height);
  }
  SDL_SetWindowSize(d->window_.get(), std::max(1, width * d->scale_ / hostRatio), std::max(1, height * d->scale_ / hostRatio));
  d->screen_ = Surface(width, height);
  if (!d->MakeTexture(whyNot)) return nullptr;

  d->wakeType_ = SDL_RegisterEvents(1);
  if (d->wakeType_ == static_cast<Uint32>(-1)) return fail("events");
  d->start_ = SDL_GetTicks64();
  WatchConnection(d->window_.get());
  SDL_ShowWindow(d->window_.get());
  SDL_RaiseWindow(d->window_.get());
  SDL_StartTextInput();
  d->modifiers_ = static_cast<Uint16>(SDL_GetModState());
  d->FitScreenToWindow();
  d->Render();
  return d;
}

SdlDisplay::~SdlDisplay() {
  if (!Lost()) return;
  // Xlib waits for the replies of a server that is gone: what lived there
  // goes with the process instead.
  for (auto& shape : shapes_) (void)shape.release();
  (void)custom_.release();
  (void)texture_.release();
  (void)renderer_.release();
  (void)window_.release();
}

bool SdlDisplay::MakeTexture(std::string* whyNot) {
  // RGB888 is 0x00RRGGBB in a 32-bit word: the screen's own layout.
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, screen_.width,
                                   screen_.height));
  if (!texture_) {
    if (whyNot) *whyNot = std::string("texture: ") + SDL_GetError();
    return false;
  }
  SDL_UpdateTexture(texture_.get(), nullptr, screen_.pixels.data(), screen_.width * 4);
  return true;
}

void SdlDisplay::FitScreenToWindow() {
  int drawableW = 0, drawableH = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &drawableW, &drawableH) != 0) return;
  const int width = std::max(1, drawableW / scale_);
  const int height = std::max(1, drawableH / scale_);
  if (width == screen_.width && height == screen_.height) return;
  ResizeKeepingPixels(screen_, width, height);
  if (!MakeTexture(nullptr)) return;
  InputEvent resized;
  resized.kind = InputKind::Resize;
  resized.time = Now();
  resized.x = width;
  resized.y = height;
  pending_.push_back(resized);
}

void SdlDisplay::Present(std::span<const RECT> dirty) {
  if (Lost()) return;
  // One texture update a frame: the rectangles' bounds. Rows between them
  // go too, which costs less than a lock and copy for each.
  RECT r{0, 0, screen_.width, screen_.height};
  if (!dirty.empty()) {
    r = dirty.front();
    for (const RECT& d : dirty.subspan(1)) {
      r.left = std::min(r.left, d.left);
      r.top = std::min(r.top, d.top);
      r.right = std::max(r.right, d.right);
      r.bottom = std::max(r.bottom, d.bottom);
    }
  }
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, screen_.width);
  r.bottom = std::min(r.bottom, screen_.height);
  if (r.left >= r.right || r.top >= r.bottom) return;
  const SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
  SDL_UpdateTexture(texture_.get(), &area, &screen_.At(r.left, r.top), screen_.width * 4);
  Render();
}

void SdlDisplay::Render() {
  if (Lost()) return;
  SDL_Renderer* r = renderer_.get();
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  const SDL_Rect target{0, 0, screen_.width * scale_, screen_.height * scale_};
  SDL_RenderCopy(r, texture_.get(), nullptr, &target);
  if (bellShowing_) {
    // Inverts the picture where the renderer can; a pale veil elsewhere.
    const SDL_BlendMode invert =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    Uint8 alpha = 255;
    if (SDL_SetRenderDrawBlendMode(r, invert) != 0) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      alpha = 96;
    }
    SDL_SetRenderDrawColor(r, 255, 255, 255, alpha);
    SDL_RenderFillRect(r, &target);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  }
  SDL_RenderPresent(r);
}

uint32_t SdlDisplay::Now() { return static_cast<uint32_t>(SDL_GetTicks64() - start_); }

void SdlDisplay::Wait(uint32_t deadline) {
  if (Lost()) {
    // Nothing can come from a display that is gone: sleep, never spin.
    const uint32_t now = Now();
    SDL_Delay(deadline > now ? std::min<uint32_t>(deadline - now, 100) : 0);
    return;
  }
  EndBellWhenDue();
  if (woken_ || !pending_.empty()) {
    woken_ = false;
    return;
  }
  if (bellShowing_) deadline = std::min(deadline, bellEnds_);
  if (deadline == kWaitForever) {
    SDL_WaitEvent(nullptr);
  } else {
    const uint32_t now = Now();
    if (deadline > now) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(deadline - now, 0x7FFFFFFF)));
  }
  EndBellWhenDue();
}

void SdlDisplay::Wake() {
  SDL_Event wake{};
  wake.type = wakeType_;
  SDL_PushEvent(&wake);
}

void SdlDisplay::Bell() {
  if (Lost()) return;
  // SDL has no bell; a terminal we were started from gets one, the window a flash.
  if (isatty(STDERR_FILENO)) {
    [[maybe_unused]] const auto written = write(STDERR_FILENO, "\a", 1);
  }
  bellShowing_ = true;
  bellEnds_ = Now() + kBellMilliseconds;
  Render();
}

void SdlDisplay::EndBellWhenDue() {
  if (bellShowing_ && Now() >= bellEnds_) {
    bellShowing_ = false;
    Render();
  }
}

void SdlDisplay::SetTitle(std::string_view text) {
  if (!Lost()) SDL_SetWindowTitle(window_.get(), Cp1252ToUtf8(text).c_str());
}

void SdlDisplay::Raise() {
  if (Lost()) return;
  SDL_ShowWindow(window_.get());
  if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_.get());
  SDL_RaiseWindow(window_.get());
}

bool SdlDisplay::Lost() const { return ConnectionLost(); }

}  // namespace platform::display

// The plug-in's entry: the layer's display opens the host window through it.
extern "C" __attribute__((visibility("default"))) platform::Display* MorveloOpenSdlDisplay(
    const platform::DisplaySettings& settings, std::string* whyNot) {
  return platform::display::SdlDisplay::Open(settings, whyNot).release();
}
