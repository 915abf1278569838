// The play head of a disc that cannot play by itself: it moves at 75
// frames a second on the stand-in's clock from the start of a PLAY AUDIO
// request to its end, where it stays.
#pragma once

#include <cstdint>

#include "platform/windef.h"

namespace platform::mscdex {

class SimulatedHead {
 public:
  void Play(int32_t start, int32_t count, DWORD now) {
    start_ = start;
    end_ = start + count;
    position_ = start;
    since_ = now;
    playing_ = count > 0;
  }

  void Stop(DWORD now) {
    position_ = Position(now);
    playing_ = false;
  }

  int32_t Position(DWORD now) {
    if (!playing_) return position_;
    const int64_t moved = static_cast<int64_t>(static_cast<DWORD>(now - since_)) * 75 / 1000;
    if (start_ + moved >= end_) {
      playing_ = false;
      position_ = end_;
      return position_;
    }
    return static_cast<int32_t>(start_ + moved);
  }

  bool Playing(DWORD now) {
    Position(now);
    return playing_;
  }

  void Reset() { *this = SimulatedHead{}; }

 private:
  int32_t start_ = 0;
  int32_t end_ = 0;
  int32_t position_ = 0;
  DWORD since_ = 0;
  bool playing_ = false;
};

}  // namespace platform::mscdex
