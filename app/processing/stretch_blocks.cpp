#include "processing/stretch_blocks.h"

#include <cstring>

#include "processing/stretch_fade.h"
#include "processing/stretch_match.h"
#include "processing/timeexpand.h"

namespace stretch {

namespace {

int threadsForTest = 0;
int warmUpForTest = -1;
SegmentReport lastReport;

}  // namespace

void BlockStepper::TailAfter(LONG k, int d) {
  const LONG at = geometry_.At(k);
  const LONG count = 2 * geometry_.n;
  const auto* block = reinterpret_cast<const signed char*>(input_.Span(at, count));
  if (!block) {
    input_.ReadAt(at, blockBuffer_, count);
    block = blockBuffer_;
  }
  std::memcpy(tailBuffer_, block + d + geometry_.half, static_cast<size_t>(geometry_.n - geometry_.half));
  tail_ = tailBuffer_;
  lastBlock_ = nullptr;
}

int BlockStepper::Find(LONG k) {
  const LONG n = geometry_.n;
  const LONG half = geometry_.half;
  const LONG at = geometry_.At(k);
  const auto* block = reinterpret_cast<const signed char*>(input_.Span(at, 2 * n));
  if (!block) {
    // Leaving the window: the tail buffer takes the tail, and the block
    // buffer the last block, so that a short read leaves that block's bytes
    // behind it.
    if (tail_ != tailBuffer_) std::memcpy(tailBuffer_, tail_, static_cast<size_t>(n - half));
    tail_ = tailBuffer_;
    if (lastBlock_) std::memcpy(blockBuffer_, lastBlock_, static_cast<size_t>(2 * n));
    // The window hands out signed samples; bytes a short read leaves in the
    // buffer are converted here, as a read and a conversion of the whole
    // buffer would do.
    const LONG got = input_.ReadAt(at, blockBuffer_, 2 * n);
    FlipSign(blockBuffer_ + got, 2 * n - got);
    block = blockBuffer_;
  }
  lastBlock_ = block == blockBuffer_ ? nullptr : block;
  block_ = block;
  return lastBlock_ && geometry_.streams
             ? FindBestOffsetInStreams(tail_, input_.residues, at - input_.start, half, half)
             : FindBestOffset(tail_, block, half, half);
}

void BlockStepper::Take(int d, BYTE* faded) {
  const LONG half = geometry_.half;
  if (faded) CrossFadeToFile(faded, block_ + d, tail_, half);
  if (lastBlock_) {
    tail_ = block_ + d + half;
  } else {
    std::memcpy(tailBuffer_, block_ + d + half, static_cast<size_t>(geometry_.n - half));
    tail_ = tailBuffer_;
  }
}

void BlockStepper::Settle() {
  if (tail_ != tailBuffer_) std::memcpy(tailBuffer_, tail_, static_cast<size_t>(geometry_.n - geometry_.half));
  tail_ = tailBuffer_;
  if (lastBlock_) std::memcpy(blockBuffer_, lastBlock_, static_cast<size_t>(2 * geometry_.n));
  lastBlock_ = nullptr;
}

SegmentBuffers::SegmentBuffers(LONG n)
    : input_(new BYTE[kWindow]),
      // The streams are read a little past what a fill wrote; zeroed, those
      // bytes are the same on every run.
      residues_(new BYTE[8 * kResidueStride]()),
      output_(new BYTE[2 * kOutput]),
      block_(new signed char[static_cast<size_t>(2 * n)]),
      tail_(new signed char[static_cast<size_t>(n)]) {}

void StretchSegment(SegmentTask& task, SegmentBuffers& buffers) {
  const BlockGeometry& geometry = task.geometry;
  InputWindow input{task.in, buffers.Input(), SegmentBuffers::kWindow};
  input.limit = task.inputLimit;
  input.flipSigns = true;
  if (geometry.streams)
    for (int r = 0; r < 8; ++r) input.residues[r] = buffers.Residue(r);
  BlockStepper stepper(geometry, input, buffers.Block(), buffers.Tail());
  OutputCollector output{task.out, buffers.Output(0), SegmentBuffers::kOutput, buffers.Output(1)};
  output.positional = true;
  output.shared = task.writer;
  output.align = SegmentBuffers::kAlign;
  output.flushed = task.outputAt + task.from * geometry.half;

  // The guess: block warmFrom - 1 matched at offset 0.
  stepper.TailAfter(task.warmFrom - 1, 0);
  int d = 0;
  for (LONG k = task.warmFrom; k < task.from; ++k) {
    d = stepper.Find(k);
    stepper.Take(d, nullptr);
  }
  task.guess = d;
  for (LONG k = task.from; k < task.to && !task.cancel->load(std::memory_order_relaxed); ++k) {
    d = stepper.Find(k);
    BYTE* faded = output.Reserve(geometry.half);
    if (!faded) break;
    stepper.Take(d, faded);
    output.Commit(geometry.half);
    task.offsets[k] = d;
  }
  if (!output.Flush()) task.failed = true;
}

void SetSegmentWarmUpForTest(int blocks) { warmUpForTest = blocks; }
int SegmentWarmUpForTest() { return warmUpForTest; }
SegmentReport& LastSegmentReport() { return lastReport; }

void SetSegmentThreadsForTest(int threads) { threadsForTest = threads; }
int SegmentThreadsForTest() { return threadsForTest; }

}  // namespace stretch
