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

// One pass; the kind is a template argument so the loop carries no test of it.
template <bool lowPass>
WORD RunPass(FilterSection FAR* section, HWND owner) {
  INITSLIDER(owner, "Filtering", lowPass ? "Lowpass filtering..." : "Highpass filtering...");

  BYTE FAR* s = section->samples;
  const LONG count = section->count;
  const LONG B = section->B;
  const LONG BB = B + B;
  const LONG A1 = section->A1;
  const LONG A2 = section->A2;
  const WORD sB = section->sB, sA1 = section->sA1, sA2 = section->sA2, o = section->o;
  const LONG bias = section->bias;
  const LONG progressMask = lowPass ? 511 : 1023;

  LONG x2 = Centre(s[0]), y2 = x2;
  LONG x1 = Centre(s[1]), y1 = x1;
  for (LONG i = 2; i < count; ++i) {
    const LONG x = Centre(s[i]);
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

    if ((i & progressMask) == 0 && !NEXTSLIDE(i, count)) {
      MessageBox(owner, "Filtering interrupted. File saved anyway", "Filtering", MB_OK | MB_ICONINFORMATION);
      EXITSLIDER();
      return 0;
    }
    if (i >= 4) s[i - 4] = static_cast<BYTE>(Add(Shr(y, 8), 127));
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
  }
  EXITSLIDER();
  return 1;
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
  lowPass.samples = samples;
  lowPass.count = count;
  RunFilterSection(FilterKind::LowPass, &lowPass, owner);
  highPass.samples = samples;
  highPass.count = count;
  RunFilterSection(FilterKind::HighPass, &highPass, owner);
  return 1;
}
