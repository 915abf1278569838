// The headless display: a screen in memory, a virtual clock and a queue of
// scripted input. Nothing here waits on real time except a forever-wait
// with nothing scripted, which only Wake() from another thread can end.
#include <algorithm>

#include "cursor_masks.h"
#include "platform/display.h"
#include "screen_resize.h"

namespace platform {

// Sizes below 1 become 1, so the screen has at least one pixel.
HeadlessDisplay::HeadlessDisplay(int width, int height) : screen_(std::max(width, 1), std::max(height, 1)) {}

// Adds to a single bounding box rather than a list: {0,0,10,10} and {50,50,60,60} leave
// {0,0,60,60}. An empty list means the whole screen. The count goes up even when clipping leaves
// nothing.
void HeadlessDisplay::Present(std::span<const RECT> dirty) {
  const RECT whole{0, 0, screen_.width, screen_.height};
  auto add = [&](RECT r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, screen_.width);
    r.bottom = std::min(r.bottom, screen_.height);
    if (r.left >= r.right || r.top >= r.bottom) return;
    // An empty box is replaced, not joined: joining {0,0,0,0} would stretch the result to the top
    // left corner.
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
  // The queue is in time order, so the front alone tells whether anything is due.
  if (events_.empty() || events_.front().time > now_) return std::nullopt;
  InputEvent event = events_.front();
  events_.pop_front();
  lock.unlock();
  // The screen changes size when the event is taken, not when it is queued, so pixels and event
  // agree for the program. The event gets the same lower bound of 1 as the screen.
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

// Moves the clock instead of sleeping: at 100 with deadline 500 and an event at 250, it returns at
// once with the clock at 250. A deadline already past leaves the clock alone.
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
  // The condition is tested under the lock, so a Wake() or Push() just before the sleep is not
  // missed.
  wakeUp_.wait(lock, [&] { return woken_ || !events_.empty(); });
  woken_ = false;
  if (!events_.empty()) now_ = std::max(now_, events_.front().time);
}

void HeadlessDisplay::Wake() {
  {
    std::lock_guard lock(mutex_);
    // The flag stays set until a Wait() consumes it, so a wake sent early still ends the next
    // wait.
    woken_ = true;
  }
  wakeUp_.notify_all();
}

void HeadlessDisplay::SetCursor(CursorShape shape) {
  cursor_ = shape;
  customCursor_.reset();
}

bool HeadlessDisplay::SetCursor(const MonoCursor& cursor) {
  // A refused cursor leaves the current one in place.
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

}  // namespace platform
