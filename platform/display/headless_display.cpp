// The headless display: a screen in memory, a virtual clock and a queue of
// scripted input. Nothing here waits on real time except a forever-wait
// with nothing scripted, which only Wake() from another thread can end.
#include <algorithm>

#include "cursor_masks.h"
#include "keyboard.h"
#include "platform/display.h"
#include "screen_resize.h"

namespace platform {

HeadlessDisplay::HeadlessDisplay(int width, int height) : screen_(std::max(width, 1), std::max(height, 1)) {}

void HeadlessDisplay::Present(std::span<const RECT> dirty) {
  const RECT whole{0, 0, screen_.width, screen_.height};
  auto add = [&](RECT r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, screen_.width);
    r.bottom = std::min(r.bottom, screen_.height);
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (presented_.left >= presented_.right) {
      presented_ = r;
      return;
    }
    presented_.left = std::min(presented_.left, r.left);
    presented_.top = std::min(presented_.top, r.top);
    presented_.right = std::max(presented_.right, r.right);
    presented_.bottom = std::max(presented_.bottom, r.bottom);
  };
  if (dirty.empty()) add(whole);
  for (const RECT& r : dirty) add(r);
  ++presents_;
}

RECT HeadlessDisplay::TakePresentedArea() {
  const RECT area = presented_;
  presented_ = RECT{0, 0, 0, 0};
  return area;
}

std::optional<InputEvent> HeadlessDisplay::PollEvent() {
  std::unique_lock lock(mutex_);
  if (events_.empty() || events_.front().time > now_) return std::nullopt;
  InputEvent event = events_.front();
  events_.pop_front();
  lock.unlock();
  if (event.kind == InputKind::Resize) {
    event.x = std::max(event.x, 1);
    event.y = std::max(event.y, 1);
    display::ResizeKeepingPixels(screen_, event.x, event.y);
  }
  return event;
}

uint32_t HeadlessDisplay::Now() {
  std::lock_guard lock(mutex_);
  return now_;
}

void HeadlessDisplay::Wait(uint32_t deadline) {
  std::unique_lock lock(mutex_);
  const bool due = !events_.empty() && events_.front().time <= now_;
  if (woken_ || due) {
    woken_ = false;
    return;
  }
  uint32_t target = deadline;
  if (!events_.empty()) target = std::min(target, events_.front().time);
  if (target != kWaitForever) {
    now_ = std::max(now_, target);
    return;
  }
  if (quitWhenScriptEnds_ && !quitSent_) {
    quitSent_ = true;
    InputEvent quit;
    quit.kind = InputKind::Quit;
    quit.time = now_;
    events_.push_back(quit);
    return;
  }
  wakeUp_.wait(lock, [&] { return woken_ || !events_.empty(); });
  woken_ = false;
  if (!events_.empty()) now_ = std::max(now_, events_.front().time);
}

void HeadlessDisplay::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wakeUp_.notify_all();
}

void HeadlessDisplay::SetCursor(CursorShape shape) {
  cursor_ = shape;
  customCursor_.reset();
}

bool HeadlessDisplay::SetCursor(const MonoCursor& cursor) {
  if (!display::IsValidCursor(cursor)) return false;
  customCursor_ = cursor;
  return true;
}

size_t HeadlessDisplay::PendingEvents() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

std::optional<uint32_t> HeadlessDisplay::NextEventTime() const {
  std::lock_guard lock(mutex_);
  if (events_.empty()) return std::nullopt;
  return events_.front().time;
}

// --- the script ---

uint32_t HeadlessDisplay::ScriptTime() {
  std::lock_guard lock(mutex_);
  scriptTime_ = std::max(scriptTime_, now_);
  return scriptTime_;
}

HeadlessDisplay& HeadlessDisplay::At(uint32_t time) {
  scriptTime_ = time;
  return *this;
}

HeadlessDisplay& HeadlessDisplay::After(uint32_t milliseconds) {
  scriptTime_ = ScriptTime() + milliseconds;
  return *this;
}

void HeadlessDisplay::Push(InputEvent event) {
  event.time = ScriptTime();
  {
    std::lock_guard lock(mutex_);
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
  if (mouse_.x != x || mouse_.y != y) MoveTo(x, y);
  return Press(button).Release(button);
}

HeadlessDisplay& HeadlessDisplay::Drag(POINT from, POINT to, int steps, uint32_t stepMs) {
  steps = std::max(steps, 1);
  MoveTo(from.x, from.y).Press(MouseButton::Left);
  for (int i = 1; i <= steps; ++i) {
    if (stepMs) After(stepMs);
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

void HeadlessDisplay::PushKey(InputKind kind, UINT vk) {
  const bool down = kind == InputKind::KeyDown;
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

HeadlessDisplay& HeadlessDisplay::Queue(InputEvent event) {
  Push(event);
  return *this;
}

}  // namespace platform
