// The headless display's input script: events queued at script times, with
// the mouse position and the held buttons and keys kept as a user would.
#include <algorithm>

#include "keyboard.h"
#include "platform/display.h"

namespace platform {

// Lifts the script time to the clock before returning it, so nothing is queued in the past.
uint32_t HeadlessDisplay::ScriptTime() {
  std::lock_guard lock(mutex_);
  scriptTime_ = std::max(scriptTime_, now_);
  return scriptTime_;
}

// Times may go backwards between calls, since Push() sorts. A time behind the clock is lifted when
// used: At(50) with the clock at 200 stamps 200.
HeadlessDisplay& HeadlessDisplay::At(uint32_t time) {
  scriptTime_ = time;
  return *this;
}

// Counts from the later of script time and clock: with 100 and 300, After(50) gives 350.
HeadlessDisplay& HeadlessDisplay::After(uint32_t milliseconds) {
  scriptTime_ = ScriptTime() + milliseconds;
  return *this;
}

void HeadlessDisplay::Push(InputEvent event) {
  // ScriptTime() locks the mutex itself, so it is called before the block below takes it. Whatever
  // time the event carried is overwritten.
  event.time = ScriptTime();
  {
    std::lock_guard lock(mutex_);
    // Inserts behind events of equal time, so a press and release at the same moment keep their
    // call order. A 20 put into 10, 20, 20, 30 lands just before the 30.
    const auto later = std::upper_bound(events_.begin(), events_.end(), event.time,
                                        [](uint32_t t, const InputEvent& e) { return t < e.time; });
    events_.insert(later, event);
  }
  wakeUp_.notify_all();
}

namespace {
uint16_t ButtonBit(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return kHeldLeft;
    case MouseButton::Right: return kHeldRight;
    case MouseButton::Middle: return kHeldMiddle;
    case MouseButton::None: break;
  }
  return 0;
}

uint16_t ModifierBit(UINT vk) {
  switch (vk) {
    case VK_SHIFT: return kHeldShift;
    case VK_CONTROL: return kHeldControl;
    case VK_MENU: return kHeldAlt;
    default: return 0;
  }
}
}  // namespace

HeadlessDisplay& HeadlessDisplay::MoveTo(int x, int y) {
  mouse_ = POINT{x, y};
  InputEvent e;
  e.kind = InputKind::MouseMove;
  e.x = x;
  e.y = y;
  e.held = held_;
  Push(e);
  return *this;
}

HeadlessDisplay& HeadlessDisplay::Press(MouseButton button) {
  // The held bits change before the event is built: a press reports its own button as held, a
  // release does not.
  held_ |= ButtonBit(button);
  InputEvent e;
  e.kind = InputKind::MouseDown;
  e.x = mouse_.x;
  e.y = mouse_.y;
  e.button = button;
  e.held = held_;
  Push(e);
  return *this;
}

HeadlessDisplay& HeadlessDisplay::Release(MouseButton button) {
  held_ &= static_cast<uint16_t>(~ButtonBit(button));
  InputEvent e;
  e.kind = InputKind::MouseUp;
  e.x = mouse_.x;
  e.y = mouse_.y;
  e.button = button;
  e.held = held_;
  Push(e);
  return *this;
}

HeadlessDisplay& HeadlessDisplay::Click(int x, int y, MouseButton button) {
  // No move is sent when the mouse is already there, so a second click on the same spot is just a
  // press and a release.
  if (mouse_.x != x || mouse_.y != y) MoveTo(x, y);
  return Press(button).Release(button);
}

HeadlessDisplay& HeadlessDisplay::Drag(POINT from, POINT to, int steps, uint32_t stepMs) {
  steps = std::max(steps, 1);
  MoveTo(from.x, from.y).Press(MouseButton::Left);
  for (int i = 1; i <= steps; ++i) {
    if (stepMs) After(stepMs);
    // Multiplying before dividing makes the last step land exactly on the end. From 10 to 20 in 4
    // steps gives 12, 15, 17, 20; dividing first would stop at 18.
    MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  }
  return Release(MouseButton::Left);
}

HeadlessDisplay& HeadlessDisplay::Wheel(int delta) {
  InputEvent e;
  e.kind = InputKind::Wheel;
  e.x = mouse_.x;
  e.y = mouse_.y;
  e.wheel = delta;
  e.held = held_;
  Push(e);
  return *this;
}

// A key going down while already down is marked as a repeat. Modifier bits are updated first, so
// the event for Shift going down already reports Shift as held.
void HeadlessDisplay::PushKey(InputKind kind, UINT vk) {
  const bool down = kind == InputKind::KeyDown;
  // The low byte picks the slot, which keeps the index within 0 to 255.
  const bool wasDown = keysDown_.test(vk & 0xFF);
  keysDown_.set(vk & 0xFF, down);
  if (down)
    held_ |= ModifierBit(vk);
  else
    held_ &= static_cast<uint16_t>(~ModifierBit(vk));
  InputEvent e;
  e.kind = kind;
  e.vk = vk;
  e.repeat = down && wasDown;
  e.held = held_;
  Push(e);
}

HeadlessDisplay& HeadlessDisplay::KeyDown(UINT vk) {
  PushKey(InputKind::KeyDown, vk);
  return *this;
}

HeadlessDisplay& HeadlessDisplay::KeyUp(UINT vk) {
  PushKey(InputKind::KeyUp, vk);
  return *this;
}

HeadlessDisplay& HeadlessDisplay::Key(UINT vk) {
  KeyDown(vk);
  // Read after KeyDown(), so held_ includes this key if it is a modifier. A result of 0 sends no
  // Char event.
  if (const BYTE c = display::CharForKey(vk, held_)) {
    InputEvent e;
    e.kind = InputKind::Char;
    e.character = c;
    e.held = held_;
    Push(e);
  }
  return KeyUp(vk);
}

HeadlessDisplay& HeadlessDisplay::Text(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<BYTE>(ch);
    const auto key = display::KeyThatTypes(c);
    const bool pressShift = key.vk && key.shift && !(held_ & kHeldShift);
    if (pressShift) KeyDown(VK_SHIFT);
    if (key.vk) KeyDown(key.vk);
    InputEvent e;
    e.kind = InputKind::Char;
    e.character = c;
    e.held = held_;
    Push(e);
    if (key.vk) KeyUp(key.vk);
    if (pressShift) KeyUp(VK_SHIFT);
  }
  return *this;
}

HeadlessDisplay& HeadlessDisplay::RequestQuit() {
  InputEvent e;
  e.kind = InputKind::Quit;
  Push(e);
  return *this;
}

HeadlessDisplay& HeadlessDisplay::Resize(int width, int height) {
  InputEvent e;
  e.kind = InputKind::Resize;
  // The size goes in as given; PollEvent() raises it to at least 1 when the event is taken.
  e.x = width;
  e.y = height;
  Push(e);
  return *this;
}

HeadlessDisplay& HeadlessDisplay::Focus(bool gained) {
  InputEvent e;
  e.kind = gained ? InputKind::FocusGained : InputKind::FocusLost;
  Push(e);
  return *this;
}

// Sends a ready-made event without touching the tracked mouse position, buttons or keys; later
// calls still use the old ones.
HeadlessDisplay& HeadlessDisplay::Queue(InputEvent event) {
  Push(event);
  return *this;
}

}  // namespace platform
