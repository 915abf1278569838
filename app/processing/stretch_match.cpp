// The matching rule as the engine defines it, the shared skipping rule of
// the vector kernels, and the choice of kernel for this CPU.
#include "processing/stretch_match.h"

#include "processing/timeexpand.h"

namespace stretch {

namespace {

// D(o): the mean absolute difference of every eighth sample, in the
// engine's own integer steps.
int32_t ScalarDifference(const signed char* reference, const signed char* block, int offset, int length) {
  int32_t sum = 0;
  const int points = length / kPointSpacing;
  for (int i = 0; i < points; ++i) {
    const int16_t difference =
        static_cast<int16_t>(block[offset + kPointSpacing * i] - reference[kPointSpacing * i]);
    sum += difference < 0 ? -difference : difference;
  }
  // For length 500 there are 62 points; a sum of 6200 gives 49600 / 500 = 99, shifted down to 12.
  return ((kPointSpacing * sum) / length) >> kDifferenceShift;
}

}  // namespace

int FindBestOffsetScalar(const signed char* reference, const signed char* block, int range, int length) {
  // Keeps the division by length from meeting zero. Lengths 1 to 7 have no points, so their
  // difference is 0 and offset 0 is returned.
  if (length < 1) return 0;
  int32_t minimum = ScalarDifference(reference, block, 0, length);
  int32_t maximum = minimum;
  int best = 0;
  int offset = 1;
  // Differences are never negative, so nothing can beat a minimum of 0 and the search ends there.
  while (offset < range && minimum != 0) {
    const int32_t m = ScalarDifference(reference, block, offset, length);
    if (m > maximum) maximum = m;
    // Strictly less, so that of equal differences the earliest offset wins.
    if (m < minimum) {
      minimum = m;
      best = offset;
    }
    // With minimum 4 and maximum 20 the bound is 4 + 32 / 3 = 14: a difference of 15 at offset 60
    // leads on to 65, one of 14 to 61. The extremes already include this offset, so a new minimum
    // never causes a skip.
    if (minimum != 0 && m > minimum + (kSkipAboveNumerator * (maximum - minimum)) / kSkipAboveDenominator &&
        offset > kLastOffsetNeverSkipped)
      offset += 1 + kOffsetsPassedOver;
    else
      offset += 1;
  }
  return best;
}

bool MatchKernelAvailable(MatchKernel kernel) {
  switch (kernel) {
    case MatchKernel::Scalar:
      return true;
    case MatchKernel::Avx2:
#if defined(__x86_64__) || defined(__i386__)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
    case MatchKernel::Avx512:
#if defined(__x86_64__) || defined(__i386__)
      // AVX2 is asked for as well because the wide kernel still uses it, among others for lengths
      // without a fixed AVX-512 form.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#else
      return false;
#endif
  }
  return false;
}

MatchKernel PreferredMatchKernel() {
  // A static local, so the CPU is asked once and the choice stays the same for the whole run.
  static const MatchKernel preferred = MatchKernelAvailable(MatchKernel::Avx512) ? MatchKernel::Avx512
                                       : MatchKernelAvailable(MatchKernel::Avx2) ? MatchKernel::Avx2
                                                                                 : MatchKernel::Scalar;
  return preferred;
}

int FindBestOffsetWith(MatchKernel kernel, const signed char* reference, const signed char* block, int range,
                       int length) {
  // These limits size the kernel's stack arrays and keep its 16-bit sums exact: 257 points of at
  // most 255 each make 65535. A length of 2064 has 258 points and goes scalar.
  const bool vectorFits = length >= 8 && range >= 1 && range <= kVectorMaxRange && length / 8 <= kVectorMaxPoints;
  if (IsVectorKernel(kernel) && vectorFits && MatchKernelAvailable(kernel))
    return detail::FindBestOffsetAvx2(reference, block, range, length, kernel == MatchKernel::Avx512);
  return FindBestOffsetScalar(reference, block, range, length);
}

bool ResidueStreamsAvailable(int range, int length) {
  // Callers must check this before splitting or matching streams, since neither of the two
  // functions below tests the CPU or the limits itself.
  return IsVectorKernel(PreferredMatchKernel()) && length >= 8 && range >= 1 && range <= kVectorMaxRange &&
         length / 8 <= kVectorMaxPoints;
}

void SplitResidues(const uint8_t* bytes, int count, uint8_t* const streams[8]) {
  detail::SplitResiduesAvx2(bytes, count, streams);
}

int FindBestOffsetInStreams(const signed char* reference, const uint8_t* const streams[8], int at, int range,
                            int length) {
  // Residue r of the block is stream (at + r) mod 8 from entry (at + r) / 8.
  const uint8_t* residue[8];
  // For at = 13 and r = 5 the sum is 18: stream 2 from entry 2, which is byte 8 * 2 + 2 = 18 of
  // the run.
  for (int r = 0; r < 8; ++r) residue[r] = streams[(at + r) & 7] + ((at + r) >> 3);
  return detail::FindBestOffsetStreamsAvx2(reference, residue, range, length,
                                           PreferredMatchKernel() == MatchKernel::Avx512);
}

}  // namespace stretch

int FindBestOffset(const signed char* reference, const signed char* block, int range, int length) {
  return stretch::FindBestOffsetWith(stretch::PreferredMatchKernel(), reference, block, range, length);
}
