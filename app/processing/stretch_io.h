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
  // When set, each fill also splits the file bytes into these residue
  // streams (see SplitResidues), entry 0 being the window's first byte.
  BYTE* residues[8] = {};

  // Copies up to count bytes found at file offset `at`; returns how many.
  LONG ReadAt(LONG at, void* destination, LONG count);
  // The bytes at `at` in place when all count of them are in the window,
  // else null. Valid until the next ReadAt.
  const BYTE* Span(LONG at, LONG count) const {
    return at >= start && count <= length && at - start <= length - count ? buffer + (at - start) : nullptr;
  }
};

struct OutputCollector {
  HFILE file = HFILE_ERROR;
  BYTE* buffer = nullptr;
  LONG capacity = 0;
  LONG used = 0;
  LONG flushed = 0;
  bool failed = false;

  void Write(const void* bytes, LONG count);
  // Room for count bytes (at most the capacity) written in place, then
  // counted by Commit; null after a failure.
  BYTE* Reserve(LONG count);
  void Commit(LONG count) { used += count; }
  // Bytes written so far, as the file position would be.
  LONG Position() const { return flushed + used; }
  bool Flush();
};

}  // namespace stretch
