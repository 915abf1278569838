// The band-pass filter's sample loop: signed 32-bit sums and products that
// wrap as the original machine arithmetic did, arithmetic shifts, output
// stored four samples back.
#include <algorithm>
#include <cstdint>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "processing/filter.h"
#include "velkat10/progress.h"

namespace {

// 32-bit two's-complement arithmetic without undefined overflow.
inline LONG Add(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline LONG Sub(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline LONG Mul(LONG a, LONG b) { return static_cast<LONG>(static_cast<int64_t>(a) * b); }
// The compiler may reorder wrapping sums as it likes; this value is taken
// as it stands, so the sums after it start from it.
inline void KeepOrder(LONG& v) {
#if defined(__GNUC__)
  asm("" : "+r"(v));
#else
  (void)v;
#endif
}

inline LONG Shl(LONG v, int s) { return static_cast<LONG>(static_cast<uint32_t>(v) << s); }

// One section's recursion: its coefficients and the last two inputs and
// outputs. The inputs are bytes, centred as (b - 127) * 256, so every
// product of a B term is a multiple of 256 and fits in 32 bits: its shift
// is taken on the byte's centred value c = b - 127 instead, and up to a
// shift of 8 the two B terms are exact and become one product. The kinds
// are template arguments so the loop carries no test of them.
struct Recursion {
  explicit Recursion(const FilterSection& s)
      : B(s.B),
        A1(s.A1),
        A2(s.A2),
        sA1(Clamped(s.sA1)),
        sA2(Clamped(s.sA2)),
        o(Clamped(s.o)),
        bUp(Clamped(s.sB) <= 8 ? 8 - Clamped(s.sB) : 0),
        bDown(Clamped(s.sB) > 8 ? Clamped(s.sB) - 8 : 0),
        bias(s.bias) {}

  // An arithmetic shift by the full width or more leaves only the sign, as
  // a shift by 31 does.
  static int Clamped(WORD s) { return s < 31 ? s : 31; }
  // Whether the B terms are one product (their shift is 8 or less).
  bool Joined() const { return bDown == 0; }

  // The warm start from the first two samples.
  void Start(const BYTE FAR* s) {
    c2 = s[0] - 127;
    c1 = s[1] - 127;
    y2 = c2 * 256;
    y1 = c1 * 256;
  }

  // The B terms and the bias of one output from its three input bytes,
  // each less 127: all of the sum that does not depend on earlier outputs.
  template <bool lowPass, bool joined>
  LONG Lead(LONG c2_, LONG c1_, LONG c) const {
    LONG acc;
    if constexpr (joined) {
      // c2 + c and 2 c1 each times B fit in 32 bits and shift exactly, so
      // their sum (which may wrap, as the two terms added would) is one
      // product.
      const LONG taps = lowPass ? Add(Add(c2_, c), c1_ + c1_) : Sub(Add(c2_, c), c1_ + c1_);
      acc = Shl(Mul(B, taps), bUp);
    } else {
      acc = Mul(B, c2_ + c) >> bDown;
      const LONG middle = Mul(B, c1_ + c1_) >> bDown;
      acc = lowPass ? Add(acc, middle) : Sub(acc, middle);
    }
    return Add(acc, bias);
  }

  // The output from its lead and the last two outputs. The sums wrap, so
  // their order is free: the term of the last output comes last, which
  // keeps the chain from one output to the next short. Without shifted1
  // the A1 term has no shift of its own (the usual case), one step less.
  template <bool shifted1 = true>
  LONG Feedback(LONG lead) {
    LONG acc = Sub(lead, Mul(A2, y2) >> sA2);
    KeepOrder(acc);
    const LONG a1y1 = Mul(A1, y1);
    const LONG y = Sub(acc, shifted1 ? a1y1 >> sA1 : a1y1) >> o;
    y2 = y1;
    y1 = y;
    return y;
  }

  // c is the next byte less 127.
  template <bool lowPass, bool joined>
  LONG Next(LONG c) {
    const LONG lead = Lead<lowPass, joined>(c2, c1, c);
    c2 = c1;
    c1 = c;
    return Feedback(lead);
  }

  template <bool lowPass>
  LONG Next(LONG c) {
    return Joined() ? Next<lowPass, true>(c) : Next<lowPass, false>(c);
  }

  LONG B, A1, A2;
  int sA1, sA2, o, bUp, bDown;
  LONG bias;
  LONG c1 = 0, c2 = 0, y1 = 0, y2 = 0;
};

inline BYTE Stored(LONG y) { return static_cast<BYTE>(Add(y >> 8, 127)); }

constexpr LONG kLowPassProgressMask = 511;
constexpr LONG kHighPassProgressMask = 1023;

// The first sample at or after i that the progress is reported at, or end.
inline LONG NextReport(LONG i, LONG mask, LONG end) {
  const LONG report = (i & mask) == 0 ? i : (i | mask) + 1;
  return report < end ? report : end;
}

// No run between two reports is longer than this.
constexpr LONG kSpan = kHighPassProgressMask + 1;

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

// The leads of samples from .. from + n of one pass, from >= 2, into lead:
// a loop of its own, with no recursion in it.
template <bool lowPass, bool joined>
[[gnu::always_inline]] inline void LeadsLoop(const Recursion& r, const BYTE FAR* s, LONG from, LONG n,
                                             LONG* __restrict lead) {
  const BYTE FAR* __restrict in = s + from;
  for (LONG j = 0; j < n; ++j) lead[j] = r.Lead<lowPass, joined>(in[j - 2] - 127, in[j - 1] - 127, in[j] - 127);
}

template <bool lowPass>
[[gnu::always_inline]] inline void LeadsOf(const Recursion& r, const BYTE FAR* s, LONG from, LONG n, LONG* lead) {
  if (r.Joined()) {
    LeadsLoop<lowPass, true>(r, s, from, n, lead);
  } else {
    LeadsLoop<lowPass, false>(r, s, from, n, lead);
  }
}

template <bool lowPass>
void LeadsScalar(const Recursion& r, const BYTE FAR* s, LONG from, LONG n, LONG* lead) {
  LeadsOf<lowPass>(r, s, from, n, lead);
}

#ifdef FILTER_HAS_VECTOR_KERNEL
template <bool lowPass>
FILTER_VECTOR_TARGET void LeadsVector(const Recursion& r, const BYTE FAR* s, LONG from, LONG n, LONG* lead) {
  LeadsOf<lowPass>(r, s, from, n, lead);
}
#endif

template <bool lowPass>
void Leads(const Recursion& r, const BYTE FAR* s, LONG from, LONG n, LONG* lead) {
#ifdef FILTER_HAS_VECTOR_KERNEL
  if (ChosenKernel() == FilterKernel::Vector) return LeadsVector<lowPass>(r, s, from, n, lead);
#endif
  LeadsScalar<lowPass>(r, s, from, n, lead);
}

// After samples up to `to` went through the leads, the recursion's inputs
// are the two bytes before it (neither is stored over by then).
void TakeInputs(Recursion& r, const BYTE FAR* s, LONG to) {
  r.c2 = s[to - 2] - 127;
  r.c1 = s[to - 1] - 127;
}

// Samples from .. to of one pass, none of them reported, from >= 4: the
// leads first, then the recursion alone. It is worked on in a copy the
// stores cannot alias, so its state stays in registers.
template <bool lowPass>
void PassSpan(Recursion& recursion, BYTE FAR* s, LONG from, LONG to) {
  LONG lead[kSpan];
  for (LONG at = from; at < to; at += kSpan) {
    const LONG n = to - at < kSpan ? to - at : kSpan;
    Leads<lowPass>(recursion, s, at, n, lead);
    Recursion r = recursion;
    BYTE FAR* out = s + at - 4;
    for (LONG j = 0; j < n; ++j) out[j] = Stored(r.Feedback(lead[j]));
    recursion = r;
  }
  TakeInputs(recursion, s, to);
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

// The joined loop from sample `from` (>= 8) to `to`, none of them reported.
// The high-pass may run behind the low-pass: it has done the samples
// before *k, and takes every byte the low-pass stored, those of earlier
// spans first, side by side with the low-pass's new samples. Only the
// bytes the two store differ from the loop that keeps the high-pass four
// samples behind, and only until it catches up (CatchUp).
void BothSpan(Recursion& low, Recursion& high, LONG& k, BYTE FAR* s, LONG from, LONG to) {
  BothRun run;
  const LONG ready = from - 4;  // the high-pass's inputs end here
  const LONG n = std::min({to - from, ready - k, kSpan});
  if (n > 0) {
    Leads<true>(low, s, from, n, run.low);
    Leads<false>(high, s, k, n, run.high);
    BothFeedback(low, high, run, s + from - 4, s + k - 4, n);
    TakeInputs(low, s, from + n);
    TakeInputs(high, s, k + n);
    k += n;
    from += n;
  }
  // What one of them has left goes alone.
  if (from < to) PassSpan<true>(low, s, from, to);
  if (k < ready) {
    PassSpan<false>(high, s, k, ready);
    k = ready;
  }
}

// The high-pass takes the bytes the low-pass stored before sample i, as the
// loop that keeps it four samples behind has it then.
void CatchUp(Recursion& high, LONG& k, BYTE FAR* s, LONG i) {
  if (k < i - 4) {
    PassSpan<false>(high, s, k, i - 4);
    k = i - 4;
  }
}

void SayInterrupted(HWND owner) {
  MessageBox(owner, "Filtering interrupted. File saved anyway", "Filtering", MB_OK | MB_ICONINFORMATION);
  EXITSLIDER();
}

// Tells the watch that the bytes before sample `next` less 4 are final.
void TellFinished(const FilterWatch* watch, LONG next) {
  if (watch && watch->finished && next > 4) watch->finished(watch->context, next - 4);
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
// the sound is walked once. The bytes come out as the two passes one after
// the other give them. The progress windows are those of the two passes: the
// low-pass's while the loop runs; the high-pass's then reports what the
// loop did and runs the rest (all of it when the low-pass was broken off,
// which leaves the unfiltered bytes for the high-pass as it found them). A
// break in the high-pass's window keeps what was stored by then. Between
// two reports the samples go through BothSpan; the first eight (before
// both passes store) and the reported ones one at a time.
void RunBothPasses(FilterSection& low, FilterSection& high, HWND owner, const FilterWatch* watch) {
  BYTE FAR* s = low.samples;
  const LONG count = low.count;
  Recursion lowPass(low), highPass(high);
  INITSLIDER(owner, "Filtering", "Lowpass filtering...");
  // The samples up to 8 go one at a time; each run from there on waits for
  // its samples and the reported one after it.
  Await(watch, std::min(count, LONG{9}));
  lowPass.Start(s);
  LONG k = 2;  // the high-pass's next sample
  bool broken = false;
  LONG i = 2;
  for (; i < count; ++i) {
    if (i >= 8) {
      const LONG report = NextReport(i, kLowPassProgressMask, count);
      Await(watch, std::min(count, report + 1));
      BothSpan(lowPass, highPass, k, s, i, report);
      TellFinished(watch, k);
      i = report;
      if (i == count) break;
    }
    const LONG y = lowPass.Next<true>(s[i] - 127);
    if ((i & kLowPassProgressMask) == 0 && !NEXTSLIDE(i, count)) {
      CatchUp(highPass, k, s, i);
      SayInterrupted(owner);
      broken = true;
      break;
    }
    if (i >= 4) s[i - 4] = Stored(y);
    if (i >= 8) continue;  // the high-pass follows in the next span
    // Bytes 0 and 1 (the high-pass's warm start) are stored at samples 4 and 5.
    if (i >= 6) {
      if (k == 2) highPass.Start(s);
      const LONG h = highPass.Next<false>(s[k] - 127);
      if (k >= 4) s[k - 4] = Stored(h);
      ++k;
    }
  }
  if (i >= 8) CatchUp(highPass, k, s, i);
  if (!broken) EXITSLIDER();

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
