// The band-pass filter's sample loop: signed 32-bit sums and products that
// wrap as the original machine arithmetic did, arithmetic shifts, output
// stored four samples back.
#include <algorithm>
#include <cstdint>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "processing/filter.h"
#include "processing/filter_ahead.h"
#include "processing/filter_loop.h"
#include "velkat10/progress.h"

namespace {

using namespace filter_loop;

// The kernels' loops are written once and built twice: for any x86-64
// CPU and, where the CPU has them, with AVX2 (the loops without a
// recursion are vectorized) and BMI2 (shifts by any register).
#if defined(__x86_64__) || defined(__i386__)
#define FILTER_HAS_VECTOR_KERNEL 1
#define FILTER_VECTOR_TARGET __attribute__((target("avx2,bmi2")))
#endif

FilterKernel& ChosenKernel() {
  static FilterKernel kernel =
      FilterKernelAvailable(FilterKernel::Vector) ? FilterKernel::Vector : FilterKernel::Scalar;
  return kernel;
}

// The leads of the n samples from `in` on of one pass (the two bytes before
// it are its inputs too) into lead: a loop of its own, with no recursion in
// it.
template <bool lowPass, bool joined>
[[gnu::always_inline]] inline void LeadsLoop(const Recursion& r, const BYTE FAR* __restrict in, LONG n,
                                             LONG* __restrict lead) {
  for (LONG j = 0; j < n; ++j) lead[j] = r.Lead<lowPass, joined>(in[j - 2] - 127, in[j - 1] - 127, in[j] - 127);
}

template <bool lowPass>
[[gnu::always_inline]] inline void LeadsOf(const Recursion& r, const BYTE FAR* in, LONG n, LONG* lead) {
  if (r.Joined()) {
    LeadsLoop<lowPass, true>(r, in, n, lead);
  } else {
    LeadsLoop<lowPass, false>(r, in, n, lead);
  }
}

template <bool lowPass>
void LeadsScalar(const Recursion& r, const BYTE FAR* in, LONG n, LONG* lead) {
  LeadsOf<lowPass>(r, in, n, lead);
}

#ifdef FILTER_HAS_VECTOR_KERNEL
template <bool lowPass>
FILTER_VECTOR_TARGET void LeadsVector(const Recursion& r, const BYTE FAR* in, LONG n, LONG* lead) {
  LeadsOf<lowPass>(r, in, n, lead);
}
#endif

template <bool lowPass>
void Leads(const Recursion& r, const BYTE FAR* in, LONG n, LONG* lead) {
#ifdef FILTER_HAS_VECTOR_KERNEL
  if (ChosenKernel() == FilterKernel::Vector) return LeadsVector<lowPass>(r, in, n, lead);
#endif
  LeadsScalar<lowPass>(r, in, n, lead);
}

// After the samples before `end` went through the leads, the recursion's
// inputs are the two bytes before it (neither is stored over by then).
void TakeInputs(Recursion& r, const BYTE FAR* end) {
  r.c2 = end[-2] - 127;
  r.c1 = end[-1] - 127;
}

// Samples from .. to of one pass, none of them reported, from >= 4, read
// from `in`, each output stored four samples back on `out` (which may be
// `in`): the leads first, then the recursion alone. It is worked on in a
// copy the stores cannot alias, so its state stays in registers.
template <bool lowPass>
void PassSpan(Recursion& recursion, Track in, Track out, LONG from, LONG to) {
  LONG lead[kSpan];
  for (LONG at = from; at < to; at += kSpan) {
    const LONG n = to - at < kSpan ? to - at : kSpan;
    Leads<lowPass>(recursion, in.at(at), n, lead);
    Recursion r = recursion;
    BYTE FAR* stored = out.at(at - 4);
    for (LONG j = 0; j < n; ++j) stored[j] = Stored(r.Feedback(lead[j]));
    recursion = r;
  }
  TakeInputs(recursion, in.at(to));
}

template <bool lowPass>
void PassSpan(Recursion& recursion, BYTE FAR* s, LONG from, LONG to) {
  PassSpan<lowPass>(recursion, Whole(s), Whole(s), from, to);
}

// The leads of a run of samples of both passes: one block, so the loop
// needs one pointer for both and keeps every coefficient in a register.
struct BothRun {
  LONG low[kSpan];
  // The streams do not lie a multiple of 4096 bytes apart, where a load
  // from one would wait for the store to the other just before it.
  LONG gap[16];
  LONG high[kSpan];
};

// n samples of both passes side by side, from their leads, the bytes
// stored as they come. The recursions are worked on in copies the stores
// cannot alias, so their state stays in registers.
template <bool lowShifted1, bool highShifted1>
[[gnu::always_inline]] inline void BothFeedbackLoop(Recursion& lowPass, Recursion& highPass, const BothRun& run,
                                                    BYTE FAR* lowOut, BYTE FAR* highOut, LONG n) {
  Recursion low = lowPass;
  Recursion high = highPass;
  for (LONG j = 0; j < n; ++j) {
    lowOut[j] = Stored(low.Feedback<lowShifted1>(run.low[j]));
    highOut[j] = Stored(high.Feedback<highShifted1>(run.high[j]));
  }
  lowPass = low;
  highPass = high;
}

[[gnu::always_inline]] inline void BothFeedbackOf(Recursion& low, Recursion& high, const BothRun& run,
                                                  BYTE FAR* lowOut, BYTE FAR* highOut, LONG n) {
  if (low.sA1 != 0) {
    if (high.sA1 != 0) {
      BothFeedbackLoop<true, true>(low, high, run, lowOut, highOut, n);
    } else {
      BothFeedbackLoop<true, false>(low, high, run, lowOut, highOut, n);
    }
  } else if (high.sA1 != 0) {
    BothFeedbackLoop<false, true>(low, high, run, lowOut, highOut, n);
  } else {
    BothFeedbackLoop<false, false>(low, high, run, lowOut, highOut, n);
  }
}

void BothFeedbackScalar(Recursion& low, Recursion& high, const BothRun& run, BYTE FAR* lowOut, BYTE FAR* highOut,
                        LONG n) {
  BothFeedbackOf(low, high, run, lowOut, highOut, n);
}

#ifdef FILTER_HAS_VECTOR_KERNEL
FILTER_VECTOR_TARGET void BothFeedbackVector(Recursion& low, Recursion& high, const BothRun& run, BYTE FAR* lowOut,
                                             BYTE FAR* highOut, LONG n) {
  BothFeedbackOf(low, high, run, lowOut, highOut, n);
}
#endif

void BothFeedback(Recursion& low, Recursion& high, const BothRun& run, BYTE FAR* lowOut, BYTE FAR* highOut, LONG n) {
#ifdef FILTER_HAS_VECTOR_KERNEL
  if (ChosenKernel() == FilterKernel::Vector) return BothFeedbackVector(low, high, run, lowOut, highOut, n);
#endif
  BothFeedbackScalar(low, high, run, lowOut, highOut, n);
}

}  // namespace

namespace filter_loop {

// The joined loop from sample `from` (>= 8) to `to`, none of them reported.
// The high-pass may run behind the low-pass: it has done the samples
// before *k, and takes every byte the low-pass stored, those of earlier
// spans first, side by side with the low-pass's new samples. Only the
// bytes the two store differ from the loop that keeps the high-pass four
// samples behind, and only until it catches up (CatchUp). The low-pass
// reads `in` and stores on `mid`, which the high-pass reads and stores on
// `out`; in place all three are the sound.
void BothSpan(Recursion& low, Recursion& high, LONG& k, Track in, Track mid, Track out, LONG from, LONG to) {
  BothRun run;
  const LONG ready = from - 4;  // the high-pass's inputs end here
  const LONG n = std::min({to - from, ready - k, kSpan});
  if (n > 0) {
    Leads<true>(low, in.at(from), n, run.low);
    Leads<false>(high, mid.at(k), n, run.high);
    BothFeedback(low, high, run, mid.at(from - 4), out.at(k - 4), n);
    TakeInputs(low, in.at(from + n));
    TakeInputs(high, mid.at(k + n));
    k += n;
    from += n;
  }
  // What one of them has left goes alone.
  if (from < to) PassSpan<true>(low, in, mid, from, to);
  if (k < ready) {
    PassSpan<false>(high, mid, out, k, ready);
    k = ready;
  }
}

// The high-pass takes the bytes the low-pass stored before sample i, as the
// loop that keeps it four samples behind has it then.
void CatchUp(Recursion& high, LONG& k, Track mid, Track out, LONG i) {
  if (k < i - 4) {
    PassSpan<false>(high, mid, out, k, i - 4);
    k = i - 4;
  }
}

void CatchUp(Recursion& high, LONG& k, BYTE FAR* s, LONG i) { CatchUp(high, k, Whole(s), Whole(s), i); }

// Samples 2 .. 7 of both passes from sample `first` on (`end` or less), one
// at a time: the two warm starts, then the high-pass four samples behind.
// Bytes 0 and 1 (the high-pass's warm start) are stored at samples 4 and 5.
// No progress is reported at them. The high-pass's next sample is k.
void StartBoth(Recursion& low, Recursion& high, LONG& k, Track in, Track mid, Track out, LONG first, LONG end) {
  low.Start(in.at(first));
  k = first + 2;
  for (LONG i = first + 2; i < std::min(end, first + 8); ++i) {
    const LONG y = low.Next<true>(*in.at(i) - 127);
    if (i >= first + 4) *mid.at(i - 4) = Stored(y);
    if (i >= first + 6) {
      if (k == first + 2) high.Start(mid.at(first));
      const LONG h = high.Next<false>(*mid.at(k) - 127);
      if (k >= first + 4) *out.at(k - 4) = Stored(h);
      ++k;
    }
  }
}

// Tells the watch that the bytes before sample `next` less 4 are final.
void TellFinished(const FilterWatch* watch, LONG next) {
  if (watch && watch->finished && next > 4) watch->finished(watch->context, next - 4);
}

}  // namespace filter_loop

namespace {

void SayInterrupted(HWND owner) {
  MessageBox(owner, "Filtering interrupted. File saved anyway", "Filtering", MB_OK | MB_ICONINFORMATION);
  EXITSLIDER();
}

// Waits until the watch has the first `bytes` samples in memory.
void Await(const FilterWatch* watch, LONG bytes) {
  if (watch && watch->await) watch->await(watch->context, bytes);
}

// One pass from sample `from` to the end, reported at the samples `mask`
// picks; false when the user broke it off (at that sample, which is not
// stored). Between two reports the samples go through PassSpan; the first
// four (stored nowhere) and the reported ones one at a time. The last pass
// tells the watch, if any, what it has stored.
template <bool lowPass>
bool RunFrom(Recursion& r, BYTE FAR* s, LONG from, LONG count, LONG mask, const FilterWatch* watch = nullptr) {
  for (LONG i = from; i < count; ++i) {
    if (i >= 4) {
      const LONG report = NextReport(i, mask, count);
      PassSpan<lowPass>(r, s, i, report);
      TellFinished(watch, report);
      i = report;
      if (i == count) break;
    }
    const LONG y = r.Next<lowPass>(s[i] - 127);
    if ((i & mask) == 0 && !NEXTSLIDE(i, count)) return false;
    if (i >= 4) s[i - 4] = Stored(y);
  }
  return true;
}

template <bool lowPass>
WORD RunPass(FilterSection FAR* section, HWND owner) {
  INITSLIDER(owner, "Filtering", lowPass ? "Lowpass filtering..." : "Highpass filtering...");
  Recursion r(*section);
  r.Start(section->samples);
  if (!RunFrom<lowPass>(r, section->samples, 2, section->count,
                        lowPass ? kLowPassProgressMask : kHighPassProgressMask)) {
    SayInterrupted(owner);
    return 0;
  }
  EXITSLIDER();
  return 1;
}

// Both passes in one loop: the high-pass takes the bytes the low-pass has
// stored (at least four samples behind it, and up to a run between two
// reports, caught up at a break and at the end), so the two recursions
// (which do not depend on each other within a sample) run side by side and
// the sound is walked once; a long one by several threads (RunAhead). The
// bytes come out as the two passes one after the other give them. The
// progress windows are those of the two passes: the low-pass's while the
// loop runs; the high-pass's then reports what the loop did and runs the
// rest (all of it when the low-pass was broken off, which leaves the
// unfiltered bytes for the high-pass as it found them). A break in the
// high-pass's window keeps what was stored by then. Between two reports
// the samples go through BothSpan; the first eight (before both passes
// store) and the reported ones one at a time.
void RunBothPasses(FilterSection& low, FilterSection& high, HWND owner, const FilterWatch* watch) {
  BYTE FAR* s = low.samples;
  const LONG count = low.count;
  Recursion lowPass(low), highPass(high);
  INITSLIDER(owner, "Filtering", "Lowpass filtering...");
  LONG k = 2;  // the high-pass's next sample
  LONG stopped = count;
  if (!RunAhead(low, high, watch, lowPass, highPass, k, stopped))
    stopped = RunLowWindow(
        lowPass, highPass, k, s, 0, count, count, [&](LONG bytes) { Await(watch, bytes); },
        [&](LONG next) { TellFinished(watch, next); });
  if (stopped < count) {
    SayInterrupted(owner);
  } else {
    EXITSLIDER();
  }

  INITSLIDER(owner, "Filtering", "Highpass filtering...");
  // After a break the high-pass goes on over samples the low-pass left.
  Await(watch, count);
  if (k == 2) highPass.Start(s);
  for (LONG done = kHighPassProgressMask + 1; done < k; done += kHighPassProgressMask + 1)
    if (!NEXTSLIDE(done, count)) return SayInterrupted(owner);
  if (!RunFrom<false>(highPass, s, k, count, kHighPassProgressMask, watch)) return SayInterrupted(owner);
  EXITSLIDER();
}

}  // namespace

bool FilterKernelAvailable(FilterKernel kernel) {
  switch (kernel) {
    case FilterKernel::Scalar:
      return true;
    case FilterKernel::Vector:
#ifdef FILTER_HAS_VECTOR_KERNEL
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
      return false;
#endif
  }
  return false;
}

FilterKernel SetFilterKernel(FilterKernel kernel) {
  const FilterKernel previous = ChosenKernel();
  if (FilterKernelAvailable(kernel)) ChosenKernel() = kernel;
  return previous;
}

WORD RunFilterSection(FilterKind kind, FilterSection FAR* section, HWND owner) {
  // The warm start needs two samples; a shorter sound stays as it is.
  if (!section || !section->samples || section->count < 2) return 1;
  return kind == FilterKind::LowPass ? RunPass<true>(section, owner) : RunPass<false>(section, owner);
}

WORD BandPassFilter(HWND owner, BYTE FAR* samples, LONG count, INT16 lower, INT16 upper, WORD rate,
                    const FilterWatch* watch) {
  const INT16 highest = HighestFilterEdge(rate);
  FilterSection lowPass{};
  FilterSection highPass{};
  if (!DesignFilterSection(FilterKind::LowPass, upper, rate, &lowPass) ||
      !DesignFilterSection(FilterKind::HighPass, lower, rate, &highPass)) {
    char text[128];
    if (highest < 1) {
      wsprintf(text, "No filter can be built for a rate of %u Hz.", static_cast<unsigned>(rate));
    } else {
      wsprintf(text, "The filter edges must lie between 1 and %d Hz.", static_cast<int>(highest));
    }
    MessageBox(owner, text, "Filtering", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  lowPass.samples = highPass.samples = samples;
  lowPass.count = highPass.count = count;
  // The warm start needs two samples; a shorter sound stays as it is.
  if (samples && count >= 2) RunBothPasses(lowPass, highPass, owner, watch);
  return 1;
}
