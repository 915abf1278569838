// Buffered file access for the time expansion engine. The engine seeks and
// reads one overlapping block per pass and writes a few hundred bytes per
// pass; these serve the blocks from a window of the input and collect the
// output, so a pass costs no system call. Reads behave as a seek and a read
// would: a short read at the end leaves the rest of the destination as it was.
#pragma once

#include "platform/kernel.h"

namespace stretch {

struct InputWindow {
  HFILE file = HFILE_ERROR;
  BYTE* buffer = nullptr;
  LONG capacity = 0;
  LONG limit = -1;  // file offset where readable data ends, -1 for the file's end
  LONG start = 0;
  LONG length = 0;
  bool reachesEnd = false;  // the window holds everything up to the end
  // Hands out the bytes with 128 added (signed samples): done once per
  // byte of the file here instead of once per overlapping block.
  bool flipSigns = false;

  // Copies up to count bytes found at file offset `at`; returns how many.
  LONG ReadAt(LONG at, void* destination, LONG count);
};

struct OutputCollector {
  HFILE file = HFILE_ERROR;
  BYTE* buffer = nullptr;
  LONG capacity = 0;
  LONG used = 0;
  LONG flushed = 0;
  bool failed = false;

  void Write(const void* bytes, LONG count);
  // Bytes written so far, as the file position would be.
  LONG Position() const { return flushed + used; }
  bool Flush();
};

}  // namespace stretch
