// Band-pass filter: a second-order Butterworth low-pass at the upper edge,
// then a high-pass at the lower edge, in place on 8-bit samples, with
// integer arithmetic in the sample loop.
#pragma once

#include "platform/windef.h"

enum class FilterKind { LowPass, HighPass };

// One pass: coefficients as 16-bit mantissas with power-of-two shifts.
struct FilterSection {
  BYTE FAR* samples;
  LONG count;
  INT16 B;    // b0
  INT16 A1;   // a1
  INT16 A2;   // a2
  WORD sB;    // extra right shift of the B terms
  WORD sA1;   // extra right shift of the A1 term
  WORD sA2;   // extra right shift of the A2 term
  WORD o;     // common right shift of the sum
  LONG bias;  // 2^(o-1), rounds the common shift
};

// Highest edge a design rate allows: edges must lie in 1 .. this.
INT16 HighestFilterEdge(WORD rate);

// Fills the coefficients and shifts of section (samples and count are left
// alone). 0 when cutoff is outside 1 .. HighestFilterEdge(rate): no usable
// section exists there.
WORD DesignFilterSection(FilterKind kind, INT16 cutoff, WORD rate, FilterSection FAR* section);

// Runs one pass in place. owner owns the progress window and the message.
// 1 when the pass ran to the end, 0 when the user broke it off.
WORD RunFilterSection(FilterKind kind, FilterSection FAR* section, HWND owner);

// The inner loops of the filter: for any CPU, or built for AVX2 and BMI2.
// The bytes are the same with either.
enum class FilterKernel { Scalar, Vector };
bool FilterKernelAvailable(FilterKernel kernel);
// Makes BandPassFilter use kernel (the best one the CPU has unless told)
// and returns the one it used; a kernel this CPU lacks is not taken.
FilterKernel SetFilterKernel(FilterKernel kernel);

// How BandPassFilter shares a long sound among threads: up to `threads`
// (0: one for each core it may run on, 8 at most; 1: all on the
// caller's), each taking `shortest` samples at least and starting `warmUp`
// samples before its part. The bytes are the same however it is shared.
struct FilterThreads {
  unsigned threads;
  LONG shortest;
  LONG warmUp;
};
// Makes BandPassFilter share so (for tests) and returns how it did before.
FilterThreads SetFilterThreads(FilterThreads threads);

// A sound that streams through the filter: its bytes may come in while the
// filter runs, and go out as they become final. Both are called from the
// sample loop every few hundred samples (or thousands) with a growing
// count, so they must be quick when there is nothing to wait for. Either
// may be null. `finished` is called on the caller's thread; `await` may be
// called on one of the filter's own, but never on two at once.
struct FilterWatch {
  // Returns once the first `bytes` samples are in memory.
  void (*await)(void* context, LONG bytes);
  // The first `bytes` samples are final: no pass stores to them again.
  // Bytes the filter leaves (after a break, the last four) are not told:
  // all are final once it returns.
  void (*finished)(void* context, LONG bytes);
  void* context;
};

// Low-pass at upper, then high-pass at lower, over count bytes. 0 when an
// edge is refused (shown; the samples are unchanged), else 1, also when the
// user broke off a pass. With a watch the samples may come in as the
// filter goes (it waits for them), and it is told of the final ones.
WORD BandPassFilter(HWND owner, BYTE FAR* samples, LONG count, INT16 lower, INT16 upper, WORD rate,
                    const FilterWatch* watch = nullptr);
