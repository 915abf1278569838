// SDL's events as the display's input events: mouse positions in screen
// pixels, keys as virtual keys, typed text as Windows-1252 characters.
#include <algorithm>

#include "charset.h"
#include "keyboard.h"
#include "sdl_display.h"

namespace platform::display {
namespace {

// MouseButton::None maps to no bit, so adding or clearing its mask leaves buttons_ as it was.
uint16_t ButtonBit(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return kHeldLeft;
    case MouseButton::Right: return kHeldRight;
    case MouseButton::Middle: return kHeldMiddle;
    case MouseButton::None: break;
  }
  return 0;
}

// Buttons beyond the three, such as the side buttons, become None, which Translate takes as the
// sign to drop the event.
MouseButton ButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::None;
  }
}

// Rounds towards minus infinity, for b above zero. Plain division would round -1 / 2 to 0 and fold
// the pixel just outside the screen onto column 0; here it gives -((1 + 1) / 2) = -1.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Right Alt is AltGr on most non-US keyboards: it types characters.
bool AltGr(Uint16 modifiers) { return modifiers & (KMOD_RALT | KMOD_MODE); }

// With Ctrl or Left Alt down, the key's character comes from the key itself
// (control codes, Alt+mnemonic), not from the host's text input.
bool TypesThroughKey(Uint16 modifiers) { return !AltGr(modifiers) && (modifiers & (KMOD_CTRL | KMOD_LALT)); }

}  // namespace

// Joins the mouse buttons tracked in buttons_ with modifiers the caller supplies, because a key
// event carries its own modifier state while mouse and text events rely on modifiers_.
uint16_t SdlDisplay::Held(Uint16 modifiers) const {
  uint16_t held = buttons_;
  if (modifiers & KMOD_SHIFT) held |= kHeldShift;
  if (modifiers & KMOD_CTRL) held |= kHeldControl;
  if (modifiers & KMOD_ALT) held |= kHeldAlt;
  return held;
}

// Goes from window units to drawable pixels, then to screen pixels. The first two differ on
// high-density desktops: in an 800-wide window with a 1600-wide drawable at scale 3, x = 101
// becomes 202 and then 67. Positions outside the window are kept, not clamped.
POINT SdlDisplay::ToScreen(int windowX, int windowY) const {
  int windowW = 1, windowH = 1, drawableW = 1, drawableH = 1;
  SDL_GetWindowSize(window_.get(), &windowW, &windowH);
  SDL_GetRendererOutputSize(renderer_.get(), &drawableW, &drawableH);
  // Keeps the divisions below from dividing by zero if a size comes back as 0.
  windowW = std::max(windowW, 1);
  windowH = std::max(windowH, 1);
  // The product is taken in 64 bits so that a large position times a large width cannot overflow
  // int.
  const int px = static_cast<int>(static_cast<int64_t>(windowX) * drawableW / windowW);
  const int py = static_cast<int>(static_cast<int64_t>(windowY) * drawableH / windowH);
  return POINT{FloorDiv(px, scale_), FloorDiv(py, scale_)};
}

// The held state is read here, so callers must update buttons_ first. The time is that of
// translation, not SDL's own timestamp.
void SdlDisplay::PushMouse(InputKind kind, int windowX, int windowY, MouseButton button, int wheel) {
  const POINT at = ToScreen(windowX, windowY);
  InputEvent e;
  e.kind = kind;
  e.time = Now();
  e.x = at.x;
  e.y = at.y;
  e.button = button;
  e.wheel = wheel;
  e.held = Held(modifiers_);
  pending_.push_back(e);
}

// Hands out queued events before taking more from SDL. One SDL event may yield none or several, so
// the loop goes on until something is pending or SDL's queue is empty. Once the connection is
// lost, even events still pending are withheld.
std::optional<InputEvent> SdlDisplay::PollEvent() {
  if (Lost()) return std::nullopt;
  EndBellWhenDue();
  SDL_Event event;
  while (pending_.empty() && SDL_PollEvent(&event)) Translate(event);
  if (pending_.empty()) return std::nullopt;
  InputEvent next = pending_.front();
  pending_.pop_front();
  return next;
}

void SdlDisplay::Translate(const SDL_Event& event) {
  // The wake type is held in a variable, so it cannot be a case label. The event yields no input;
  // it only leaves a note for Wait.
  if (event.type == wakeType_) {
    woken_ = true;
    return;
  }
  switch (event.type) {
    case SDL_QUIT: {
      InputEvent quit;
      quit.kind = InputKind::Quit;
      quit.time = Now();
      pending_.push_back(quit);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The screen takes its new size before it is drawn again.
          FitScreenToWindow();
          Render();
          break;
        case SDL_WINDOWEVENT_EXPOSED: Render(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          // Modifiers can change while another window has the focus, with no key event arriving
          // here, so they are read afresh from SDL.
          modifiers_ = static_cast<Uint16>(SDL_GetModState());
          InputEvent focus;
          focus.kind = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? InputKind::FocusGained : InputKind::FocusLost;
          focus.time = Now();
          pending_.push_back(focus);
          break;
        }
        default: break;
      }
      break;
    case SDL_MOUSEMOTION: PushMouse(InputKind::MouseMove, event.motion.x, event.motion.y, MouseButton::None); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const MouseButton button = ButtonOf(event.button.button);
      if (button == MouseButton::None) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // Done before PushMouse, so a press reports its own button as held and a release no longer
      // does.
      if (down)
        buttons_ |= ButtonBit(button);
      else
        buttons_ &= static_cast<uint16_t>(~ButtonBit(button));
      PushMouse(down ? InputKind::MouseDown : InputKind::MouseUp, event.button.x, event.button.y, button);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      // With flipped scrolling SDL reports the opposite sign; negating it restores the usual
      // direction.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // A purely horizontal scroll has y = 0 and is dropped.
      if (notches == 0) break;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // Each notch counts 120, so two notches towards the user give -240.
      PushMouse(InputKind::Wheel, x, y, MouseButton::None, notches * 120);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key); break;
    case SDL_TEXTINPUT:
      // With Ctrl or Left Alt down, TranslateKey has already queued the character; taking the text
      // as well would type it twice.
      if (!TypesThroughKey(modifiers_)) TranslateText(event.text.text);
      break;
    default: break;
  }
}

void SdlDisplay::TranslateKey(const SDL_KeyboardEvent& key) {
  // Stored before the early return, so even a key without a virtual key updates the modifiers that
  // later mouse and text events report.
  modifiers_ = key.keysym.mod;
  const UINT vk = VirtualKeyOf(key.keysym);
  if (vk == 0) return;
  InputEvent e;
  e.kind = key.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
  e.time = Now();
  e.vk = vk;
  e.repeat = key.type == SDL_KEYDOWN && key.repeat != 0;
  e.held = Held(key.keysym.mod);
  pending_.push_back(e);
  if (e.kind != InputKind::KeyDown) return;
  // Text input never carries control codes, nor keys typed with Ctrl or Alt.
  const BYTE c = CharForKey(vk, e.held);
  const bool control = c != 0 && (c < 0x20 || c == 0x7F);
  // Printable characters typed without Ctrl or Left Alt are left to the SDL_TEXTINPUT event. The
  // others are queued here, directly behind their KeyDown, as a copy that keeps its time, repeat
  // flag and held state.
  if (c != 0 && (control || TypesThroughKey(key.keysym.mod))) {
    InputEvent typed = e;
    typed.kind = InputKind::Char;
    typed.vk = 0;
    typed.character = c;
    pending_.push_back(typed);
  }
}

// Queues one Char per converted byte, so a single text event can yield several. An é arrives as
// the two bytes C3 A9 and leaves as the one character E9.
void SdlDisplay::TranslateText(const char* utf8) {
  const uint16_t held = Held(modifiers_);
  for (char c : Utf8ToCp1252(utf8)) {
    InputEvent typed;
    typed.kind = InputKind::Char;
    typed.time = Now();
    // char may be signed; the cast keeps E9 at 233 instead of a negative number.
    typed.character = static_cast<BYTE>(c);
    typed.held = held;
    pending_.push_back(typed);
  }
}

}  // namespace platform::display
