// The steps of the block loop, and the segments of a long input stretched
// on threads of their own ahead of the run.
//
// Block k is always taken at the same input position and written at the
// same output position; all it takes from the blocks before is the tail,
// the bytes that follow the previous block's best offset. A segment's
// thread starts from a guessed tail: it runs a few blocks before its
// segment to find one. Where the guess leads to other offsets than the run
// itself finds, the run stretches the segment's first blocks again until
// its offset and the thread's agree: from there on both have the same tail,
// and the thread's output is the run's.
#pragma once

#include <atomic>
#include <memory>

#include "platform/kernel.h"
#include "processing/stretch_io.h"

namespace stretch {

struct BlockGeometry {
  LONG n = 0;     // the frame; a block is 2n bytes
  LONG half = 0;  // the bytes each block writes and matches over
  LONG hop = 0;
  LONG dataOffset = 0;
  bool streams = false;  // blocks in the window are matched in its residue streams

  // Input offset of block k.
  LONG At(LONG k) const { return dataOffset + static_cast<LONG>(static_cast<DWORD>(hop) * static_cast<DWORD>(k)); }
};

// Blocks of one thread: blocks wholly inside the input window are used in
// place; others are read into the block buffer, which then keeps the bytes
// a short read at the end does not reach from the block before.
class BlockStepper {
 public:
  // The residue streams of the window must be set when geometry.streams is.
  BlockStepper(const BlockGeometry& geometry, InputWindow& input, signed char* block, signed char* tail)
      : geometry_(geometry), input_(input), blockBuffer_(block), tailBuffer_(tail), tail_(tail) {}

  // The tail block k leaves after offset d (block k lies inside the input);
  // the block buffer may then hold block k.
  void TailAfter(LONG k, int d);
  // Block k's best offset against the tail.
  int Find(LONG k);
  // Fades the block found last in from offset d into `faded` (in the
  // file's form; nothing when null) and takes what follows as the tail.
  void Take(int d, BYTE* faded);
  // Leaves the tail in the tail buffer and the last block in the block
  // buffer, as a run leaves them.
  void Settle();

 private:
  const BlockGeometry& geometry_;
  InputWindow& input_;
  signed char* blockBuffer_;
  signed char* tailBuffer_;
  // What follows the segment written last: the tail buffer, or the same
  // bytes in the input window while the window holds them.
  const signed char* tail_;
  // The block last used in place, not yet copied to the block buffer.
  const signed char* lastBlock_ = nullptr;
  const signed char* block_ = nullptr;
};

// One segment of blocks [from, to) stretched ahead on a thread: warmed up
// from block warmFrom (>= 1) on, writing its output at outputAt + k * half
// and each block's offset to offsets[k].
struct SegmentTask {
  BlockGeometry geometry;
  HFILE in = HFILE_ERROR;
  LONG inputLimit = -1;
  HFILE out = HFILE_ERROR;
  SharedWriter* writer = nullptr;
  LONG outputAt = 0;
  LONG warmFrom = 0;
  LONG from = 0;
  LONG to = 0;
  int* offsets = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  // Set by the thread: the offset the warm-up found for block from - 1, and
  // whether a write failed.
  int guess = 0;
  bool failed = false;
};

// The buffers of one segment's thread, allocated before it starts (throws
// std::bad_alloc).
class SegmentBuffers {
 public:
  explicit SegmentBuffers(LONG n);
  BYTE* Input() { return input_.get(); }
  BYTE* Residue(int r) { return residues_.get() + r * kResidueStride; }
  BYTE* Output(int i) { return output_.get() + i * kOutput; }
  signed char* Block() { return block_.get(); }
  signed char* Tail() { return tail_.get(); }

  static constexpr LONG kWindow = 65536;
  static constexpr LONG kOutput = 262144;
  // The output is handed to the writer in runs that end at a multiple of
  // this in the file.
  static constexpr LONG kAlign = 65536;

 private:
  static constexpr LONG kResidueStride = kWindow / 8 + 1024;
  std::unique_ptr<BYTE[]> input_, residues_, output_;
  std::unique_ptr<signed char[]> block_, tail_;
};

// Runs the task, stopping early when *cancel is set.
void StretchSegment(SegmentTask& task, SegmentBuffers& buffers);

// How many threads the run stretches with: 0 lets it choose, 1 keeps every
// run on its own thread; and how many blocks a segment's thread runs before
// its segment, -1 for the run's own choice. For tests.
void SetSegmentThreadsForTest(int threads);
int SegmentThreadsForTest();
void SetSegmentWarmUpForTest(int blocks);
int SegmentWarmUpForTest();

// What the last run did with segments, for tests.
struct SegmentReport {
  int threads = 1;  // 1: the run went without segments
  // Segments whose thread started from another tail than the run found.
  int missed = 0;
  // Of those, the ones stretched again to their end, and the blocks
  // stretched again in all.
  int wholly = 0;
  LONG blocksAgain = 0;
};
SegmentReport& LastSegmentReport();

}  // namespace stretch
