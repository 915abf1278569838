// The host-window display: one resizable SDL window showing the screen
// through a streaming texture, nearest-neighbour at a whole-number scale.
// The screen is the window's drawable size divided by that scale.
#pragma once

#include <SDL.h>

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "platform/display.h"

namespace platform::display {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// Brings up SDL's video once for the life of the process ("" on success).
// It is never shut down: closing it unloads the GL driver, whose caches then
// show as leaks at exit, and reopening a window costs a new X connection.
// Without `accelerated` the software renderer draws and OpenGL is never loaded.
std::string StartSdlVideo(bool accelerated);

class SdlDisplay final : public Display {
 public:
  static std::unique_ptr<SdlDisplay> Open(const DisplaySettings& settings, std::string* whyNot);
  ~SdlDisplay() override;

  Surface& Screen() override { return screen_; }
  void Present(std::span<const RECT> dirty) override;
  std::optional<InputEvent> PollEvent() override;
  uint32_t Now() override;
  void Wait(uint32_t deadline) override;
  void Wake() override;
  void SetCursor(CursorShape shape) override;
  bool SetCursor(const MonoCursor& cursor) override;
  void Bell() override;
  void SetTitle(std::string_view text) override;
  void Raise() override;
  bool Lost() const override;

  int Scale() const { return scale_; }

 private:
  SdlDisplay() = default;
  bool MakeTexture(std::string* whyNot);
  void Render();
  void EndBellWhenDue();
  void FitScreenToWindow();
  // Turns one SDL event into our events (none, one or a few) in pending_.
  void Translate(const SDL_Event& event);
  void TranslateKey(const SDL_KeyboardEvent& key);
  void TranslateText(const char* utf8);
  void PushMouse(InputKind kind, int windowX, int windowY, MouseButton button, int wheel = 0);
  POINT ToScreen(int windowX, int windowY) const;
  uint16_t Held(Uint16 modifiers) const;

  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> texture_;
  std::array<SdlPtr<SDL_Cursor>, static_cast<size_t>(CursorShape::Hidden)> shapes_;
  SdlPtr<SDL_Cursor> custom_;
  Surface screen_;
  int scale_ = 1;
  Uint64 start_ = 0;
  Uint32 wakeType_ = 0;
  bool woken_ = false;  // a wake event was taken off SDL's queue before Wait saw it
  std::deque<InputEvent> pending_;
  uint16_t buttons_ = 0;
  // Shift, Ctrl and Alt as of the last key event taken off the queue: SDL's
  // own state runs ahead of the events still to be translated.
  Uint16 modifiers_ = 0;
  bool bellShowing_ = false;
  uint32_t bellEnds_ = 0;
};

// The virtual key of an SDL key, 0 for keys the programs have no code for.
UINT VirtualKeyOf(const SDL_Keysym& key);

}  // namespace platform::display
