// Raw CD audio (44100 Hz, 16-bit stereo pairs: left then right, little-
// endian) to the output format of a copy. Lower rates keep every second or
// fourth pair, unfiltered; 8-bit output takes the samples' high bytes only.
#pragma once

#include <span>
#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace trakdisc {

// Input bytes per output position: 4 at 44100 Hz, 16 at 11025 Hz, 8 at
// 22050 Hz and any other rate.
int InputStride(DWORD rate);

// Appends the conversion of `input` (whole pairs, stride counted from its
// first pair) to `output`. Widths other than 8 and 16 and channel modes
// outside 0 to 4 give nothing.
void ConvertSamples(std::span<const BYTE> input, DWORD rate, INT16 bits, INT16 channelMode, std::vector<BYTE>& output);

}  // namespace trakdisc

#pragma GCC visibility pop
