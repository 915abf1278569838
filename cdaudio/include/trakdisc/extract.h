// Settings of the extraction that tools and tests reach directly; the
// programs only call the exports in trakdisc.h.
#pragma once

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace trakdisc {

// Frames per block of the extraction (N: each read fetches N + 1). Starts
// at 25; the memory fall-back lowers it for the life of the library. The
// setter keeps it within 2 to 25.
WORD FramesPerRead();
void SetFramesPerRead(WORD frames);

}  // namespace trakdisc

#pragma GCC visibility pop
