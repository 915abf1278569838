// Coefficients of one second-order Butterworth section (bilinear
// transform), turned into 16-bit mantissas with power-of-two shifts.
#include <cmath>

#include "processing/filter.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2 = 1.4142135623730951;
// A coefficient that is zero (a1 at exactly a quarter of the rate) never
// reaches the mantissa range; its shift stops here, far beyond 31, so its
// term is shifted away and it never sets the common shift.
constexpr WORD kShiftLimit = 64;

struct Mantissa {
  INT16 value;
  WORD shift;
};

Mantissa Normalize(double c) {
  WORD n = 0;
  while (std::fabs(c) < 16384.0 && n < kShiftLimit) {
    c *= 2.0;
    ++n;
  }
  return {static_cast<INT16>(std::trunc(c)), n};
}

}  // namespace

INT16 HighestFilterEdge(WORD rate) {
  const int highest = (static_cast<int>(rate) - 1) / 2;
  return static_cast<INT16>(highest < 0 ? 0 : (highest > 32767 ? 32767 : highest));
}

WORD DesignFilterSection(FilterKind kind, INT16 cutoff, WORD rate, FilterSection FAR* section) {
  // At 0 Hz or below, or at half the rate and above, K is zero, negative or
  // infinite: there is no filter to build.
  if (cutoff < 1 || cutoff > HighestFilterEdge(rate)) return 0;

  const double fc = cutoff;
  const double fs = rate;
  const double K = std::tan(kPi * fc / fs);
  const double R2K = kSqrt2 * K;
  const double K2 = K * K;
  const double b0 = kind == FilterKind::LowPass ? 1.0 / (kSqrt2 / K + 1.0 + 1.0 / K2) : 1.0 / (1.0 + R2K + K2);
  const double a1 = (K2 - 1.0) * 2.0 / (1.0 + R2K + K2);
  const double a2 = (1.0 - R2K + K2) / (1.0 + R2K + K2);

  const Mantissa B = Normalize(b0);
  const Mantissa A1 = Normalize(a1);
  const Mantissa A2 = Normalize(a2);
  WORD o = B.shift;
  if (A1.shift < o) o = A1.shift;
  if (A2.shift < o) o = A2.shift;

  section->B = B.value;
  section->A1 = A1.value;
  section->A2 = A2.value;
  section->o = o;
  section->sB = static_cast<WORD>(B.shift - o);
  section->sA1 = static_cast<WORD>(A1.shift - o);
  section->sA2 = static_cast<WORD>(A2.shift - o);
  section->bias = static_cast<LONG>(std::ldexp(1.0, o) / 2.0);
  return 1;
}
