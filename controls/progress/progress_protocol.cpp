// The protocol state shared by every reporter binding.
#include <atomic>

#include "velkat10/progress.h"

namespace {

std::shared_ptr<velkat10::ProgressReporter>& Reporter() {
  static std::shared_ptr<velkat10::ProgressReporter> reporter;
  return reporter;
}

// Atomic because a terminal's interrupt handler may set it.
std::atomic<bool> stopRequested{false};

}  // namespace

namespace velkat10 {

std::shared_ptr<ProgressReporter> SetProgressReporter(std::shared_ptr<ProgressReporter> reporter) {
  std::swap(Reporter(), reporter);
  return reporter;
}

void RequestProgressStop() { stopRequested = true; }

}  // namespace velkat10

extern "C" {

LONG WINAPI INITSLIDER(HWND owner, LPCSTR caption, LPCSTR text) {
  stopRequested = false;
  auto& reporter = Reporter();
  return reporter ? reporter->Begin(owner, caption, text) : 0;
}

WORD WINAPI NEXTSLIDE(LONG done, LONG total) {
  if (total == 0) return 0;
  if (stopRequested) return 0;
  auto& reporter = Reporter();
  if (reporter && !reporter->Step(done, total)) stopRequested = true;
  return stopRequested ? 0 : 1;
}

void WINAPI EXITSLIDER(void) {
  stopRequested = false;
  if (auto& reporter = Reporter()) reporter->End();
}

}  // extern "C"
