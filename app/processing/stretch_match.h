// The block matching kernels behind FindBestOffset. The scalar kernel is
// the matching rule evaluated offset by offset; the vector kernel computes
// the differences of 64 offsets at a time and runs the same rule over them,
// so both return the same offset.
#pragma once

#include <cstdint>

namespace stretch {

enum class MatchKernel { Scalar, Avx2 };

int FindBestOffsetScalar(const signed char* reference, const signed char* block, int range, int length);

// Whether the running CPU can use the kernel.
bool MatchKernelAvailable(MatchKernel kernel);

// The fastest kernel this CPU has.
MatchKernel PreferredMatchKernel();

// Runs the given kernel; an unavailable one falls back to the scalar kernel.
int FindBestOffsetWith(MatchKernel kernel, const signed char* reference, const signed char* block, int range,
                       int length);

// The skipping rule over precomputed sums: the vector kernels fill `sums`
// for the offsets [first, first + count) on demand.
class OffsetSearch {
 public:
  OffsetSearch(int range, int length);
  // Feeds the sums of offsets first .. first+count-1; returns false once
  // the search has ended (range reached or a zero difference found).
  bool Feed(int first, int count, const uint16_t* sums);
  // The next offset the rule will look at.
  int Next() const { return next_; }
  bool Done() const { return done_; }
  int Best() const { return best_; }

 private:
  int32_t Difference(uint32_t sum) const { return static_cast<int32_t>((uint64_t{sum} * divisor_) >> 32); }
  // The rule's comparisons of D moved onto the sums, so most offsets cost
  // one load and one compare: D < min, D > max, D > min + 2(max - min)/3.
  void SetBounds();

  int range_;
  uint32_t length_;
  uint64_t divisor_;  // ceil(2^32 / length): exact for sums below 2^16
  int next_ = 0;
  bool done_ = false;
  int32_t minimum_ = 0;
  int32_t maximum_ = 0;
  int best_ = 0;
  uint32_t belowMinimum_ = 0;  // sums below this have D < minimum
  uint32_t aboveMaximum_ = 0;  // sums from this on have D > maximum
  uint32_t skipFrom_ = 0;      // sums from this on lie in the upper third
};

// Inside the vector kernel: what it can handle (longer inputs go scalar).
constexpr int kVectorMaxRange = 4096;
constexpr int kVectorMaxPoints = 257;  // sums stay below 2^16

namespace detail {
int FindBestOffsetAvx2(const signed char* reference, const signed char* block, int range, int length);
}

}  // namespace stretch
