/*
 * Turns a done/total pair into a bar position and a percentage, and an elapsed time with a
 * percentage into a remaining-time text. No state is kept between calls; both ratios divide by
 * total, so it must not be 0.
 */
#include "slider_math.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace velkat10 {

void ScaleProgress(LONG& done, LONG& total) {
  if (total > (1 << 20)) {
    done >>= 8;
    total >>= 8;
  }
}

int SliderPosition(LONG done, LONG total) {
  // 64-bit: done x 4096 passes 2^31 from half a million on.
  const int64_t position = static_cast<int64_t>(done) * 4096 / total;
  // A finished job computes 4096, which the clamp holds at 4080.
  return static_cast<int>(std::clamp<int64_t>(position, 0, kSliderFull));
}

INT16 SliderPercent(LONG done, LONG total) {
  return static_cast<INT16>(static_cast<int64_t>(done) * 100 / total);
}

// Projects the whole duration and subtracts the time spent: 3000 hundredths at 25 % give 120 - 30
// = 90 seconds, "Still 1:30".
std::optional<std::string> RemainingText(DWORD elapsed, INT16 percent) {
  if (percent == 0) return std::nullopt;
  // Past 100 % (done beyond total) the estimate would go negative.
  const int64_t remaining =
      std::max<int64_t>(0, static_cast<int64_t>(elapsed) * 100 / percent / 100 - static_cast<int64_t>(elapsed / 100));
  const int64_t minutes = remaining / 60;
  const int64_t seconds = remaining - minutes * 60;
  char text[48];
  snprintf(text, sizeof text, "Still %d:%d", static_cast<int>(minutes), static_cast<int>(seconds));
  return std::string(text);
}

}  // namespace velkat10
