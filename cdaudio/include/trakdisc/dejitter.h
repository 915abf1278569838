// Lining up a new read with the audio already written. The reference is
// the two raw frames that start one frame before the end of what was
// written; the search finds where its first 588 bytes (147 sample pairs)
// lie in the new buffer, trying shifts of 0 to 587 pairs with the read
// started early (positive offsets) before those with it started late
// (negative). A probe match counts only where the whole two-frame overlap
// agrees as far as the buffer reaches: a probe in digital silence matches
// at many offsets, and only the whole overlap tells the true one when
// music follows the silence.
#pragma once

#include <span>

#include "platform/mscdex_request.h"
#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace trakdisc {

constexpr LONG DEJITTER_NOT_FOUND = 9999;
using platform::mscdex::kFrameBytes;
constexpr int kOverlapBytes = 2 * kFrameBytes;
constexpr int kProbeBytes = 588;

// Byte offset h of the reference in `buffer` (negative: the buffer starts
// -h bytes into the reference), or DEJITTER_NOT_FOUND. Pure: no message.
LONG FindOverlapOffset(std::span<const BYTE> buffer, std::span<const BYTE, kOverlapBytes> reference);

}  // namespace trakdisc

#pragma GCC visibility pop
