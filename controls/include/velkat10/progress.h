// Progress protocol of the control library: every long operation reports
// through INITSLIDER / NEXTSLIDE / EXITSLIDER, which pass each call to the
// one ProgressReporter that SetProgressReporter bound (the progress window
// binds itself when its class is registered). The protocol's rules (total
// 0 is a stop, the stop request sticks until the next INITSLIDER or
// EXITSLIDER) are kept here, so every reporter gets them for free.
#pragma once

#include <memory>

#include "platform/windef.h"

#pragma GCC visibility push(default)

extern "C" {
LONG WINAPI INITSLIDER(HWND owner, LPCSTR caption, LPCSTR text);
WORD WINAPI NEXTSLIDE(LONG done, LONG total);
void WINAPI EXITSLIDER(void);
}

namespace velkat10 {

class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  // Returns the start time in milliseconds.
  virtual LONG Begin(HWND owner, LPCSTR caption, LPCSTR text) = 0;
  // done is not clamped here; returns false when the user asks to stop.
  virtual bool Step(LONG done, LONG total) = 0;
  virtual void End() = 0;
};

// Binds a reporter and returns the previous one; with none bound the
// protocol runs silently and never stops.
std::shared_ptr<ProgressReporter> SetProgressReporter(std::shared_ptr<ProgressReporter> reporter);

// Asks the running operation to stop, as the progress window's stop button
// does; the next NEXTSLIDE returns 0. Used by reporters that learn of the
// request outside Step (a signal handler, another thread of the host).
void RequestProgressStop();

}  // namespace velkat10

#pragma GCC visibility pop
