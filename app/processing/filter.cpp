// The band-pass filter's sample loop: signed 32-bit sums and products that
// wrap as the original machine arithmetic did, arithmetic shifts, output
// stored four samples back.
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
// An arithmetic shift by the full width or more leaves only the sign, as a
// shift by 31 does.
inline LONG Shr(LONG v, WORD s) { return v >> (s < 31 ? s : 31); }

inline LONG Centre(BYTE b) { return (static_cast<LONG>(b) - 127) * 256; }

// One section's recursion: its coefficients and the last two inputs and
// outputs. The kind is a template argument so the loop carries no test of it.
struct Recursion {
  explicit Recursion(const FilterSection& s)
      : B(s.B), BB(s.B + s.B), A1(s.A1), A2(s.A2), sB(s.sB), sA1(s.sA1), sA2(s.sA2), o(s.o), bias(s.bias) {}

  // The warm start from the first two samples.
  void Start(const BYTE FAR* s) {
    x2 = y2 = Centre(s[0]);
    x1 = y1 = Centre(s[1]);
  }

  template <bool lowPass>
  LONG Next(LONG x) {
    LONG acc = Shr(Mul(B, Add(x2, x)), sB);
    const LONG middle = Shr(Mul(BB, x1), sB);
    if constexpr (lowPass) {
      acc = Add(acc, middle);
    } else {
      acc = Sub(acc, middle);
    }
    acc = Sub(acc, Shr(Mul(A1, y1), sA1));
    acc = Sub(acc, Shr(Mul(A2, y2), sA2));
    const LONG y = Shr(Add(acc, bias), o);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

  const LONG B, BB, A1, A2;
  const WORD sB, sA1, sA2, o;
  const LONG bias;
  LONG x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

inline BYTE Stored(LONG y) { return static_cast<BYTE>(Add(Shr(y, 8), 127)); }

constexpr LONG kLowPassProgressMask = 511;
constexpr LONG kHighPassProgressMask = 1023;

void SayInterrupted(HWND owner) {
  MessageBox(owner, "Filtering interrupted. File saved anyway", "Filtering", MB_OK | MB_ICONINFORMATION);
  EXITSLIDER();
}

template <bool lowPass>
WORD RunPass(FilterSection FAR* section, HWND owner) {
  INITSLIDER(owner, "Filtering", lowPass ? "Lowpass filtering..." : "Highpass filtering...");
  BYTE FAR* s = section->samples;
  const LONG count = section->count;
  const LONG progressMask = lowPass ? kLowPassProgressMask : kHighPassProgressMask;
  Recursion r(*section);
  r.Start(s);
  for (LONG i = 2; i < count; ++i) {
    const LONG y = r.Next<lowPass>(Centre(s[i]));
    if ((i & progressMask) == 0 && !NEXTSLIDE(i, count)) {
      SayInterrupted(owner);
      return 0;
    }
    if (i >= 4) s[i - 4] = Stored(y);
  }
  EXITSLIDER();
  return 1;
}

// Both passes in one loop: the high-pass takes each byte as soon as the
// low-pass has stored it, four samples behind, so the two recursions (which
// do not depend on each other within a sample) run side by side and the
// sound is walked once. The bytes come out as the two passes one after the
// other give them. The progress windows are those of the two passes: the
// low-pass's while the loop runs; the high-pass's then reports what the
// loop did and runs the rest (all of it when the low-pass was broken off,
// which leaves the unfiltered bytes for the high-pass as it found them). A
// break in the high-pass's window keeps what was stored by then.
void RunBothPasses(FilterSection& low, FilterSection& high, HWND owner) {
  BYTE FAR* s = low.samples;
  const LONG count = low.count;
  Recursion lowPass(low), highPass(high);
  INITSLIDER(owner, "Filtering", "Lowpass filtering...");
  lowPass.Start(s);
  LONG k = 2;  // the high-pass's next sample
  bool broken = false;
  for (LONG i = 2; i < count; ++i) {
    const LONG y = lowPass.Next<true>(Centre(s[i]));
    if ((i & kLowPassProgressMask) == 0 && !NEXTSLIDE(i, count)) {
      SayInterrupted(owner);
      broken = true;
      break;
    }
    if (i >= 4) s[i - 4] = Stored(y);
    // Bytes 0 and 1 (the high-pass's warm start) are stored at samples 4 and 5.
    if (i >= 6) {
      if (k == 2) highPass.Start(s);
      const LONG h = highPass.Next<false>(Centre(s[k]));
      if (k >= 4) s[k - 4] = Stored(h);
      ++k;
    }
  }
  if (!broken) EXITSLIDER();

  INITSLIDER(owner, "Filtering", "Highpass filtering...");
  if (k == 2) highPass.Start(s);
  for (LONG done = kHighPassProgressMask + 1; done < k; done += kHighPassProgressMask + 1)
    if (!NEXTSLIDE(done, count)) return SayInterrupted(owner);
  for (; k < count; ++k) {
    const LONG h = highPass.Next<false>(Centre(s[k]));
    if ((k & kHighPassProgressMask) == 0 && !NEXTSLIDE(k, count)) return SayInterrupted(owner);
    if (k >= 4) s[k - 4] = Stored(h);
  }
  EXITSLIDER();
}

}  // namespace

WORD RunFilterSection(FilterKind kind, FilterSection FAR* section, HWND owner) {
  // The warm start needs two samples; a shorter sound stays as it is.
  if (!section || !section->samples || section->count < 2) return 1;
  return kind == FilterKind::LowPass ? RunPass<true>(section, owner) : RunPass<false>(section, owner);
}

WORD BandPassFilter(HWND owner, BYTE FAR* samples, LONG count, INT16 lower, INT16 upper, WORD rate) {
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
  if (samples && count >= 2) RunBothPasses(lowPass, highPass, owner);
  return 1;
}
