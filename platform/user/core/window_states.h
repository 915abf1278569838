// Per-window state of one kind of window kept beside the window tree, for
// the classes the layer implements itself (the standard controls, dialogs).
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/user.h"

namespace platform::user {

// State objects of one kind of window, keyed by handle. A window property
// carries the serial number of its object, so an object left behind by a
// reset window manager never attaches to a new window that reuses the
// handle. Procedures hold the shared_ptr while they work: a control
// destroyed from inside its own notification keeps its state until the
// procedure returns.
template <typename T>
class WindowStates {
 public:
  explicit WindowStates(const char* property) : property_(property) {}

  std::shared_ptr<T> Create(HWND window) {
    if (++next_ == 0) next_ = 1;
    auto state = std::make_shared<T>();
    states_[window] = Entry{next_, state};
    SetProp(window, property_, next_);
    return state;
  }
  std::shared_ptr<T> Get(HWND window) const {
    auto it = states_.find(window);
    if (it == states_.end() || GetProp(window, property_) != it->second.serial) return nullptr;
    return it->second.state;
  }
  void Destroy(HWND window) {
    if (Get(window)) states_.erase(window);
    RemoveProp(window, property_);
  }

 private:
  struct Entry {
    HANDLE serial;
    std::shared_ptr<T> state;
  };
  const char* property_;
  HANDLE next_ = 0;
  std::unordered_map<HWND, Entry> states_;
};

}  // namespace platform::user
