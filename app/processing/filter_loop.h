// The band pass's sample loop as its two files share it: the recursion,
// the bytes a pass reads and stores, and the low-pass's window of the loop
// that runs both passes side by side (filter.cpp), which the threads that
// work ahead run too (filter_ahead.cpp). Not for other callers.
#pragma once

#include <algorithm>
#include <cstdint>

#include "processing/filter.h"
#include "velkat10/progress.h"

namespace filter_loop {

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

// The bytes a pass reads or stores, by sample: in place, the sound itself;
// a thread that works ahead keeps them in a block of its own that starts
// at some sample.
struct Track {
  BYTE FAR* bytes;  // sample `first` is bytes[0]
  LONG first;
  BYTE FAR* at(LONG i) const { return bytes + (i - first); }
};

inline Track Whole(BYTE FAR* s) { return Track{s, 0}; }

// The joined loop's pieces (filter.cpp): see there.
void BothSpan(Recursion& low, Recursion& high, LONG& k, Track in, Track mid, Track out, LONG from, LONG to);
void CatchUp(Recursion& high, LONG& k, Track mid, Track out, LONG i);
void CatchUp(Recursion& high, LONG& k, BYTE FAR* s, LONG i);
void StartBoth(Recursion& low, Recursion& high, LONG& k, Track in, Track mid, Track out, LONG first, LONG end);
// Tells the watch that the bytes before sample `next` less 4 are final.
void TellFinished(const FilterWatch* watch, LONG next);

// The low-pass's window of the joined loop (see RunBothPasses in
// filter.cpp) over the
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

}  // namespace filter_loop
