// The null device: plays in display-clock time and makes no sound. In
// headless runs the clock is virtual, so a three-second sound "plays" in no
// real time and reports the same positions every run.
#include <map>

#include "platform/user.h"
#include "waveout_device.h"

namespace platform::wave {
namespace {

// Often enough for a smooth play cursor, rarely enough to cost nothing.
constexpr UINT kTickMs = 10;

class NullSink;
std::map<UINT, NullSink*>& Timers() {
  static std::map<UINT, NullSink*> timers;
  return timers;
}

class NullSink final : public Sink {
 public:
  explicit NullSink(Device& device) : device_(device), lastTick_(GetTickCount()) {}
  ~NullSink() override { Stop(); }

  void Kick() override {
    Advance();
    if (device_.Busy() && !paused_) {
      if (!timer_) {
        timer_ = SetTimer(0, 0, kTickMs, &NullSink::OnTimer);
        if (timer_) Timers()[timer_] = this;
      }
    } else {
      StopTimer();
    }
  }

  void Pause(bool paused) override {
    Advance();
    paused_ = paused;
    Kick();
  }

  void Stop() override { StopTimer(); }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT id, DWORD) {
    auto it = Timers().find(id);
    if (it != Timers().end()) it->second->Kick();
  }

  // Plays what the clock says has been played since the last look. Time in
  // which nothing was queued does not count for the next block.
  void Advance() {
    const DWORD now = GetTickCount();
    if (busy_ && !paused_) {
      credit_ += static_cast<uint64_t>(now - lastTick_) * device_.format.wf.nAvgBytesPerSec;
      const uint64_t bytes = credit_ / 1000;
      credit_ %= 1000;
      device_.Pull(nullptr, static_cast<size_t>(bytes), 0);
    }
    lastTick_ = now;
    busy_ = device_.Busy();
    if (!busy_) credit_ = 0;
  }

  void StopTimer() {
    if (!timer_) return;
    KillTimer(0, timer_);
    Timers().erase(timer_);
    timer_ = 0;
  }

  Device& device_;
  DWORD lastTick_;
  uint64_t credit_ = 0;  // byte-milliseconds not yet a whole byte
  bool busy_ = false;
  bool paused_ = false;
  UINT timer_ = 0;
};

}  // namespace

std::unique_ptr<Sink> OpenNullSink(Device& device) { return std::make_unique<NullSink>(device); }

}  // namespace platform::wave
