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

// Inside the vector kernel: what it can handle (longer inputs go scalar).
constexpr int kVectorMaxRange = 4096;
constexpr int kVectorMaxPoints = 257;  // sums stay below 2^16

namespace detail {
int FindBestOffsetAvx2(const signed char* reference, const signed char* block, int range, int length);
}

}  // namespace stretch
