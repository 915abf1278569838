// The band pass shared among threads that work ahead of the caller's: see
// filter_ahead.cpp. Not for other callers.
#pragma once

#include "processing/filter.h"
#include "processing/filter_loop.h"

namespace filter_loop {

// The low-pass's window of the joined loop over the whole sound, with
// threads that work ahead; false when the sound is too short for them or
// they cannot be had (nothing was stored then). Else as RunLowWindow over
// all of it: the high-pass has taken the bytes before `stopped` less 4,
// the sample the user broke the low-pass off at, or the end.
bool RunAhead(const FilterSection& low, const FilterSection& high, const FilterWatch* watch, Recursion& lowPass,
              Recursion& highPass, LONG& k, LONG& stopped);

}  // namespace filter_loop
