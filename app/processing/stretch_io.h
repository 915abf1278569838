// Buffered file access for the time expansion engine. The engine seeks and
// reads one overlapping block per pass and writes a few hundred bytes per
// pass; these serve the blocks from a window of the input and collect the
// output, so a pass costs no system call. Reads behave as a seek and a read
// would: a short read at the end leaves the rest of the destination as it was.
// The window reads at offsets and leaves the file position alone, so that
// several windows can read one file on threads of their own.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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

// Writes one buffer at a time on a thread of its own, so that the engine
// fills the next buffer while the system copies the last one.
class BackgroundWriter {
 public:
  explicit BackgroundWriter(HFILE file);
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Starts writing count bytes, which must stay as they are until Wait.
  void Start(const BYTE* bytes, LONG count);
  // Waits until the last write is done; false when one failed.
  bool Wait();

 private:
  void Loop();

  HFILE file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const BYTE* bytes_ = nullptr;
  LONG count_ = 0;
  bool busy_ = false;
  bool failed_ = false;
  bool quit_ = false;
  std::thread thread_;
};

// Writes the buffers of several collectors on one thread, each at its own
// file offset, in the order they come: threads that share an output then
// never wait on each other inside the system's write.
class SharedWriter {
 public:
  // A collector's place in the queue: one buffer at a time.
  struct Slot {
    const BYTE* bytes = nullptr;
    LONG at = 0;
    LONG count = 0;
    bool busy = false;
    std::condition_variable done;
  };

  // Throws std::system_error when no thread can be had.
  explicit SharedWriter(HFILE file);
  ~SharedWriter();
  SharedWriter(const SharedWriter&) = delete;
  SharedWriter& operator=(const SharedWriter&) = delete;

  // Queues count bytes for offset `at`; they must stay as they are until
  // Wait on the slot.
  void Start(Slot& slot, LONG at, const BYTE* bytes, LONG count);
  // Waits until the slot's write is done; false once any write failed.
  bool Wait(Slot& slot);

 private:
  void Loop();

  HFILE file_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Slot*> queue_;
  bool failed_ = false;
  bool quit_ = false;
  std::thread thread_;
};

struct OutputCollector {
  // With a spare, a second buffer of the same capacity, a full buffer is
  // written in the background while the other one fills.
  OutputCollector(HFILE into, BYTE* collect, LONG size, BYTE* second = nullptr)
      : file(into), buffer(collect), capacity(size), spare(second) {}

  HFILE file = HFILE_ERROR;
  BYTE* buffer = nullptr;
  LONG capacity = 0;
  BYTE* spare = nullptr;
  // Buffers are written at their own offset (Position) without moving the
  // file position, so that threads can write parts of one file: at once, or
  // with a spare by the shared writer.
  bool positional = false;
  SharedWriter* shared = nullptr;
  // With a spare, buffers are handed over as far as a multiple of this many
  // bytes into the file (the rest starts the next one): the system writes
  // whole aligned pages faster. 0 for all there is.
  LONG align = 0;
  LONG used = 0;
  LONG flushed = 0;
  bool failed = false;

  void Write(const void* bytes, LONG count);
  // Room for count bytes (at most half the capacity) written in place, then
  // counted by Commit; null after a failure.
  BYTE* Reserve(LONG count);
  void Commit(LONG count) { used += count; }
  // Bytes written so far, as the file position would be.
  LONG Position() const { return flushed + used; }
  // Writes everything collected and waits until it is written.
  bool Flush();
  // Flushes and goes on writing at file offset `position`; with cut, the
  // file ends there.
  bool MoveTo(LONG position, bool cut = false);

 private:
  // Hands the full buffer over and goes on in the other one (written at
  // once without a spare); false after a failure.
  bool Pass();
  // The writer of the last buffer handed over is done; false after a failure.
  bool Written();
  void Hand(const BYTE* bytes, LONG count);

  std::unique_ptr<BackgroundWriter> writer_;
  SharedWriter::Slot slot_;
  bool handed_ = false;
};

}  // namespace stretch
