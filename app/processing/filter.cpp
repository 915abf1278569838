// The band-pass filter's sample loop: signed 32-bit sums and products that
// wrap as the original machine arithmetic did, arithmetic shifts, output
// stored four samples back.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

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

// The bytes a pass reads or stores, by sample: in place, the sound itself;
// a thread that works ahead keeps them in a block of its own that starts
// at some sample.
struct Track {
  BYTE FAR* bytes;  // sample `first` is bytes[0]
  LONG first;
  BYTE FAR* at(LONG i) const { return bytes + (i - first); }
};

inline Track Whole(BYTE FAR* s) { return Track{s, 0}; }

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

// The low-pass's window of the joined loop (see RunBothPasses) over the
// samples from `from` (0, or a report the loop has come to in place, the
// high-pass four samples behind) to `end`, of `count`: the two passes side
// by side, the high-pass caught up at the end. ready(bytes) returns once
// the first `bytes` samples may be read (and what the loop stores before
// them may be stored); told(next) says the bytes before next - 4 are
// final. Returns the sample the user broke it off at (the high-pass caught
// up to it too), or end.
template <class Ready, class Told>
LONG RunLowWindow(Recursion& lowPass, Recursion& highPass, LONG& k, BYTE FAR* s, LONG from, LONG end, LONG count,
                  Ready&& ready, Told&& told) {
  if (from == 0) {
    // The samples up to 8 go one at a time; each run from there on waits
    // for its samples and the reported one after it.
    ready(std::min(count, LONG{9}));
    StartBoth(lowPass, highPass, k, Whole(s), Whole(s), Whole(s), 0, end);
    from = 8;
  }
  for (LONG i = from; i < end; ++i) {
    const LONG report = NextReport(i, kLowPassProgressMask, end);
    ready(std::min(count, report + 1));
    BothSpan(lowPass, highPass, k, Whole(s), Whole(s), Whole(s), i, report);
    told(k);
    i = report;
    if (i == end) break;
    const LONG y = lowPass.Next<true>(s[i] - 127);
    if (!NEXTSLIDE(i, count)) {
      CatchUp(highPass, k, s, i);
      return i;
    }
    s[i - 4] = Stored(y);
  }
  if (end >= 8) CatchUp(highPass, k, s, end);
  return end;
}

// ---- Threads that work ahead.
//
// The sound is cut into segments at reported samples. This thread goes
// through them in order, in place; other threads take segments ahead of
// it, each starting a warm-up stretch before its segment from a state of
// its own making and storing on a block of its own. A recursion's whole
// state after a sample is its last two inputs and outputs, and the inputs
// are the sound's bytes, so two runs that reach the same state at the same
// sample go on alike from there. When this thread comes to a segment
// another one took, it checks the state that one started with against the
// one it has: where they differ, the segment is worked again from the
// right state until it comes to the state its thread had at one of the
// reports (that thread's bytes are right from there on), or to its end.
// So the bytes are always those of one thread; the others only save time,
// when their warm-ups come right. While a segment is still being worked
// on, this thread takes one nobody has yet, as the others do.

constexpr LONG kReportStep = kLowPassProgressMask + 1;
// Segments for each thread: few enough that the warm-ups cost little,
// enough that none waits long for another to end its segment.
constexpr unsigned kSegmentsPerThread = 4;

FilterThreads& ChosenThreads() {
  static FilterThreads threads{0, LONG{1} << 18, LONG{1} << 14};
  return threads;
}

// The two passes at a report i of the low-pass, as the loop that keeps the
// high-pass four samples behind has them: the low-pass after sample i - 1,
// the high-pass after sample i - 5 (inputs c1, c2, outputs y1, y2), and the
// bytes the low-pass stored for the high-pass that it has not taken yet.
struct Checkpoint {
  LONG low[4];
  LONG high[4];
  BYTE stored[4];  // at i - 8 .. i - 5
};

void Keep(const Recursion& r, LONG (&state)[4]) {
  state[0] = r.c1;
  state[1] = r.c2;
  state[2] = r.y1;
  state[3] = r.y2;
}

void Restore(Recursion& r, const LONG (&state)[4]) {
  r.c1 = state[0];
  r.c2 = state[1];
  r.y1 = state[2];
  r.y2 = state[3];
}

Checkpoint At(const Recursion& low, const Recursion& high, const BYTE FAR* stored) {
  Checkpoint c;
  Keep(low, c.low);
  Keep(high, c.high);
  std::memcpy(c.stored, stored, sizeof c.stored);
  return c;
}

// Whether the two go on alike (the stored bytes are then alike too, but
// for the two the high-pass has already taken).
bool Alike(const Checkpoint& a, const Checkpoint& b) {
  return std::equal(a.low, a.low + 4, b.low) && std::equal(a.high, a.high + 4, b.high);
}

// A segment: the joined loop's samples from .. to.
struct Segment {
  LONG from = 0, to = 0;
  LONG warm = 0;                   // a thread that works ahead starts here
  std::unique_ptr<BYTE[]> bytes;   // samples warm .. to - 4, as that thread stores them; none: not had
  std::vector<Checkpoint> points;  // at from and each report after it
  Checkpoint end{};                // at to
  bool inPlace = false;            // the first thread's, which works it in place
  std::atomic<bool> warmed{false};  // its thread has read all it reads before from
  std::atomic<bool> done{false};    // its thread has worked it through

  Track Stores() const { return Track{bytes.get(), warm}; }
  Checkpoint& PointAt(LONG i) { return points[static_cast<size_t>((i - from) / kReportStep)]; }
};

class Ahead {
 public:
  Ahead(const FilterSection& low, const FilterSection& high, const FilterWatch* watch)
      : low_(low), high_(high), s_(low.samples), count_(low.count), watch_(watch) {}
  ~Ahead() { Stop(); }

  // The low-pass's window over the whole sound, with threads that work
  // ahead; false when the sound is too short for them or they cannot be
  // had (nothing was stored then). Else as RunLowWindow over all of it:
  // the high-pass has taken the bytes before `stopped` less 4, the sample
  // the user broke the low-pass off at, or the end.
  bool Run(Recursion& lowPass, Recursion& highPass, LONG& k, LONG& stopped);

 private:
  bool Plan(size_t& helpers);
  LONG InPlace(Recursion& lowPass, Recursion& highPass, LONG& k, LONG from, LONG to, size_t next);
  bool Take(size_t j);
  std::unique_ptr<BYTE[]> Block();
  void MayStoreOver(size_t j);
  void Serve(size_t j);
  void Work(Segment& g);
  void Redo(Segment& g, const Checkpoint& truth);
  void Feed();
  void WaitFor(LONG bytes) const;
  void Tell(LONG next);
  void Stop();

  const FilterSection& low_;
  const FilterSection& high_;
  BYTE FAR* s_;
  LONG count_;
  const FilterWatch* watch_;
  std::atomic<LONG> arrived_{0};  // the samples in memory
  std::atomic<bool> stop_{false};
  std::unique_ptr<Segment[]> segments_;
  size_t parts_ = 0;
  std::atomic<size_t> next_{0};  // the first segment nobody has taken
  size_t blockSize_ = 0;
  std::mutex blocksMutex_;
  std::vector<std::unique_ptr<BYTE[]>> blocks_;  // under blocksMutex_: stored on, committed, free
  std::thread feeder_;
  std::vector<std::thread> threads_;
  LONG told_ = 0;
};

// The feeder waits for the watch in pieces, so that the other threads have
// theirs as they come in. It alone calls the watch's await.
constexpr LONG kFeedPiece = LONG{1} << 16;

void Ahead::Feed() {
  for (LONG fed = 0; fed < count_;) {
    fed = std::min(count_, fed + kFeedPiece);
    watch_->await(watch_->context, fed);
    arrived_.store(fed, std::memory_order_release);
    arrived_.notify_all();
  }
}

void Ahead::WaitFor(LONG bytes) const {
  for (LONG now = arrived_.load(std::memory_order_acquire); now < bytes;
       now = arrived_.load(std::memory_order_acquire))
    arrived_.wait(now, std::memory_order_acquire);
}

void WaitUntil(const std::atomic<bool>& flag) {
  while (!flag.load(std::memory_order_acquire)) flag.wait(false, std::memory_order_acquire);
}

// Counts grow: a segment worked in place and the segment after it may
// tell the same.
void Ahead::Tell(LONG next) {
  if (next <= told_) return;
  told_ = next;
  TellFinished(watch_, next);
}

void Ahead::Stop() {
  stop_.store(true, std::memory_order_relaxed);
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  if (feeder_.joinable()) feeder_.join();
}

bool Ahead::Plan(size_t& helpers) {
  const FilterThreads& chosen = ChosenThreads();
  const unsigned threads = chosen.threads ? chosen.threads : platform::UsableProcessors();
  const LONG warmUp = std::max(kReportStep, (chosen.warmUp + kReportStep - 1) / kReportStep * kReportStep);
  const LONG shortest = std::max(chosen.shortest, warmUp + 2 * kReportStep);
  const size_t segments = std::min<size_t>(size_t{threads} * kSegmentsPerThread,
                                           static_cast<size_t>(std::max(count_ / shortest, LONG{1})));
  if (threads < 2 || segments < 2) return false;
  const size_t parts = segments - 1;  // the first is this thread's
  const auto cut = [&](size_t segment) {
    return static_cast<LONG>(static_cast<int64_t>(count_) * static_cast<int64_t>(segment) /
                             static_cast<int64_t>(segments) / kReportStep * kReportStep);
  };
  try {
    segments_.reset(new Segment[parts]);
    for (size_t j = 0; j < parts; ++j) {
      Segment& g = segments_[j];
      g.from = cut(j + 1);
      g.to = j + 1 < parts ? cut(j + 2) : count_;
      g.warm = g.from - warmUp;
      g.points.resize(static_cast<size_t>((g.to - g.from + kReportStep - 1) / kReportStep));
      blockSize_ = std::max(blockSize_, static_cast<size_t>(g.to - 4 - g.warm));
    }
    threads_.reserve(threads - 1);
    blocks_.reserve(parts);
  } catch (const std::bad_alloc&) {
    segments_.reset();
    return false;
  }
  parts_ = parts;
  helpers = std::min<size_t>(threads - 1, parts);
  // The first segments are the helpers' from the start.
  next_.store(helpers, std::memory_order_relaxed);
  arrived_.store(watch_ && watch_->await ? 0 : count_, std::memory_order_relaxed);
  return true;
}

// A block to store a segment on: one a committed segment left, so that
// few pages are taken from the system, else a new one (none when memory
// is short: the segment is then worked in place).
std::unique_ptr<BYTE[]> Ahead::Block() {
  {
    std::lock_guard lock(blocksMutex_);
    if (!blocks_.empty()) {
      std::unique_ptr<BYTE[]> block = std::move(blocks_.back());
      blocks_.pop_back();
      return block;
    }
  }
  return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[blockSize_]);
}

// Segment j is nobody's yet: it is this thread's now, to work in place.
bool Ahead::Take(size_t j) {
  size_t nobody = j;
  return next_.compare_exchange_strong(nobody, j + 1);
}

// Before this thread stores over the bytes segment j warms up on: the
// segment becomes its own, or its thread has read them.
void Ahead::MayStoreOver(size_t j) {
  Segment& g = segments_[j];
  if (g.inPlace) return;
  if (Take(j)) {
    g.inPlace = true;
  } else {
    WaitUntil(g.warmed);
  }
}

// This thread's loop in place from `from` to `to`, where segment `next`
// (parts_: none) starts.
LONG Ahead::InPlace(Recursion& lowPass, Recursion& highPass, LONG& k, LONG from, LONG to, size_t next) {
  bool mayStore = next == parts_;
  const auto ready = [&](LONG bytes) {
    WaitFor(bytes);
    if (!mayStore && bytes > segments_[next].warm + 4) {
      MayStoreOver(next);
      mayStore = true;
    }
  };
  return RunLowWindow(lowPass, highPass, k, s_, from, to, count_, ready, [&](LONG told) { Tell(told); });
}

// A helper thread: segment j, then each one nobody has taken yet.
void Ahead::Serve(size_t j) {
  while (j < parts_ && !stop_.load(std::memory_order_relaxed)) {
    Work(segments_[j]);
    j = next_.fetch_add(1);
  }
}

// Works segment g ahead: the warm-up from the start of a sound at g.warm,
// then the segment, with the state at each report kept.
void Ahead::Work(Segment& g) {
  const auto ready = [&](LONG bytes) {
    WaitFor(bytes);
    return !stop_.load(std::memory_order_relaxed);
  };
  Recursion lowPass(low_), highPass(high_);
  g.bytes = Block();
  const Track in = Whole(s_), mine = g.Stores();
  LONG k = 0;
  LONG i = g.warm + 8;
  if (g.bytes && ready(i)) {
    StartBoth(lowPass, highPass, k, in, mine, mine, g.warm, g.to);
    while (i < g.to) {
      const LONG next = std::min(g.to, (i | kLowPassProgressMask) + 1);
      if (!ready(next)) break;
      const Recursion before = lowPass;
      BothSpan(lowPass, highPass, k, in, mine, mine, i, next);
      if (i >= g.from) g.PointAt(i) = At(before, highPass, mine.at(i - 8));
      if (next == g.from) {
        g.warmed.store(true, std::memory_order_release);
        g.warmed.notify_all();
      }
      i = next;
    }
  }
  if (g.bytes && i == g.to) {
    CatchUp(highPass, k, mine, mine, g.to);
    g.end = At(lowPass, highPass, mine.at(g.to - 8));
  }
  // Without a block it reads nothing.
  g.warmed.store(true, std::memory_order_release);
  g.warmed.notify_all();
  g.done.store(true, std::memory_order_release);
  g.done.notify_all();
}

// Works g again from `truth`, its right state at g.from, until it comes to
// the state its thread had at a report, or to its end. The low-pass's
// bytes go to a block of their own here, so that the thread's stay.
void Ahead::Redo(Segment& g, const Checkpoint& truth) {
  Recursion lowPass(low_), highPass(high_);
  Restore(lowPass, truth.low);
  Restore(highPass, truth.high);
  // What the high-pass has yet to take of the last two reports' runs.
  BYTE held[2 * kReportStep + 8];
  Track mid{held, g.from - 8};
  std::memcpy(held, truth.stored, sizeof truth.stored);
  const Track in = Whole(s_), out = g.Stores();
  LONG k = g.from - 4;
  for (LONG i = g.from; i < g.to;) {
    const LONG next = std::min(g.to, i + kReportStep);
    const LONG keep = k - 4;
    std::memmove(held, mid.at(keep), static_cast<size_t>(i - 4 - keep));
    mid.first = keep;
    const Recursion before = lowPass;
    BothSpan(lowPass, highPass, k, in, mid, out, i, next);
    if (i > g.from) {
      const Checkpoint now = At(before, highPass, mid.at(i - 8));
      const bool met = Alike(now, g.PointAt(i));
      g.PointAt(i) = now;
      if (met) return;
    }
    i = next;
  }
  CatchUp(highPass, k, mid, out, g.to);
  g.end = At(lowPass, highPass, mid.at(g.to - 8));
}

bool Ahead::Run(Recursion& lowPass, Recursion& highPass, LONG& k, LONG& stopped) {
  size_t helpers = 0;
  if (!Plan(helpers)) return false;
  try {
    if (watch_ && watch_->await) feeder_ = std::thread([this] { Feed(); });
    for (size_t j = 0; j < helpers; ++j) threads_.emplace_back([this, j] { Serve(j); });
  } catch (const std::system_error&) {
    Stop();
    return false;
  }

  stopped = InPlace(lowPass, highPass, k, 0, segments_[0].from, 0);
  if (stopped < segments_[0].from) {
    Stop();
    return true;
  }
  Checkpoint truth = At(lowPass, highPass, s_ + segments_[0].from - 8);
  Tell(segments_[0].from - 4);

  for (size_t j = 0; j < parts_; ++j) {
    Segment& g = segments_[j];
    const bool last = j + 1 == parts_;
    if (!g.inPlace && !Take(j)) {
      // Another thread's: meanwhile this one works ahead too.
      while (!g.done.load(std::memory_order_acquire)) {
        const size_t other = next_.fetch_add(1);
        if (other >= parts_) {
          WaitUntil(g.done);
          break;
        }
        Work(segments_[other]);
      }
      g.inPlace = !g.bytes;
    }
    if (g.inPlace) {
      Restore(lowPass, truth.low);
      Restore(highPass, truth.high);
      k = g.from - 4;
      stopped = InPlace(lowPass, highPass, k, g.from, g.to, j + 1);
      if (stopped < g.to) {
        Stop();
        return true;
      }
      truth = At(lowPass, highPass, s_ + g.to - 8);
      if (!last) Tell(g.to - 4);
      continue;
    }
    if (!Alike(truth, g.points[0])) Redo(g, truth);
    g.points[0] = truth;
    const BYTE FAR* stores = g.Stores().at(g.from - 8);
    for (LONG i = g.from; i < g.to; i += kReportStep) {
      if (NEXTSLIDE(i, count_)) continue;
      // As the loop in place leaves it when broken off at i.
      Stop();
      const Checkpoint& at = g.PointAt(i);
      std::memcpy(s_ + g.from - 8, stores, static_cast<size_t>(i - g.from));
      std::memcpy(s_ + i - 8, at.stored, sizeof at.stored);
      Restore(lowPass, at.low);
      Restore(highPass, at.high);
      k = i - 4;
      stopped = i;
      return true;
    }
    if (!last) MayStoreOver(j + 1);
    std::memcpy(s_ + g.from - 8, stores, static_cast<size_t>(g.to - g.from));
    std::memcpy(s_ + g.to - 8, g.end.stored, sizeof g.end.stored);
    truth = g.end;
    {
      std::lock_guard lock(blocksMutex_);
      blocks_.push_back(std::move(g.bytes));
    }
    // The high-pass's window tells of the last segment's end first itself.
    Tell(last ? g.to - 5 : g.to - 4);
  }
  Restore(lowPass, truth.low);
  Restore(highPass, truth.high);
  k = count_ - 4;
  stopped = count_;
  return true;
}

// Both passes in one loop: the high-pass takes the bytes the low-pass has
// stored (at least four samples behind it, and up to a run between two
// reports, caught up at a break and at the end), so the two recursions
// (which do not depend on each other within a sample) run side by side and
// the sound is walked once; a long one by several threads (Ahead). The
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
  if (!Ahead(low, high, watch).Run(lowPass, highPass, k, stopped))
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

FilterThreads SetFilterThreads(FilterThreads threads) {
  const FilterThreads previous = ChosenThreads();
  ChosenThreads() = threads;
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
