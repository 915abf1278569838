// The progress window's arithmetic: the bar position in 1/4096 and the
// remaining-time estimate.
#pragma once

#include <optional>
#include <string>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace velkat10 {

constexpr int kSliderFull = 4080;

// done and total scaled down when total exceeds 2^20, for the percentage.
void ScaleProgress(LONG& done, LONG& total);
// Position 0 ... 4080 of a (scaled) done / total; total is not 0.
int SliderPosition(LONG done, LONG total);
// Percent of a (scaled) done / total, truncated to 16 bits.
INT16 SliderPercent(LONG done, LONG total);
// "Still m:s" for `elapsed` hundredths of a second at `percent`; nothing
// for percent 0.
std::optional<std::string> RemainingText(DWORD elapsed, INT16 percent);

}  // namespace velkat10

#pragma GCC visibility pop
