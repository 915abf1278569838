// The block matching kernels behind FindBestOffset. The scalar kernel is
// the matching rule evaluated offset by offset; the vector kernel computes
// the differences of 64 offsets at a time and runs the same rule over them,
// so both return the same offset.
#pragma once

#include <cstdint>

namespace stretch {

// The matching rule's numbers, the same for every kernel.
// Every eighth sample of the half frame is compared: an eighth of the work,
// and the shape of the signal up to about 1.4 kHz at 22050 Hz, where the
// pitch of the notes to transcribe lies.
constexpr int kPointSpacing = 8;
// D is the mean difference per compared point shifted down by three, so
// that differences within eight steps tie and the earlier offset stays.
constexpr int kDifferenceShift = 3;
// Offsets 0 .. 50 (about 2 ms) are all looked at: until then too few
// differences have been seen for their range to judge the next ones by.
constexpr int kLastOffsetNeverSkipped = 50;
// A difference above the lower two thirds of the range seen so far is far
// from a match, and so are its neighbours: the next four offsets are passed
// over.
constexpr int kSkipAboveNumerator = 2;
constexpr int kSkipAboveDenominator = 3;
constexpr int kOffsetsPassedOver = 4;

// Avx512: the AVX2 kernel with its sums taken by AVX-512 instructions.
enum class MatchKernel { Scalar, Avx2, Avx512 };

int FindBestOffsetScalar(const signed char* reference, const signed char* block, int range, int length);

// Whether the running CPU can use the kernel.
bool MatchKernelAvailable(MatchKernel kernel);

// The fastest kernel this CPU has.
MatchKernel PreferredMatchKernel();
// Whether the kernel is one of the vector kernels (AVX2 and up), which share
// the residue streams and the vector fades.
inline bool IsVectorKernel(MatchKernel kernel) { return kernel != MatchKernel::Scalar; }

// Runs the given kernel; an unavailable one falls back to the scalar kernel.
int FindBestOffsetWith(MatchKernel kernel, const signed char* reference, const signed char* block, int range,
                       int length);

// Inside the vector kernel: what it can handle (longer inputs go scalar).
constexpr int kVectorMaxRange = 4096;
constexpr int kVectorMaxPoints = 257;  // sums stay below 2^16
// Entries a residue stream must be readable past offset (range + 63) / 8 + length / 8.
constexpr int kStreamSlack = 24;

// A run of samples split once into its eight residue streams, so that every
// block inside the run can be matched without splitting it again:
// streams[r][m] = bytes[8m + r] (unsigned samples, as in the file).
// Only with the vector kernel; the streams then need count / 8 + the
// slack above entries each.
bool ResidueStreamsAvailable(int range, int length);
void SplitResidues(const uint8_t* bytes, int count, uint8_t* const streams[8]);
// FindBestOffset for the block starting at residue position `at` of such
// streams (block[i] = bytes[at + i]).
int FindBestOffsetInStreams(const signed char* reference, const uint8_t* const streams[8], int at, int range,
                            int length);

namespace detail {
// wide: the sums by AVX-512.
int FindBestOffsetAvx2(const signed char* reference, const signed char* block, int range, int length, bool wide);
int FindBestOffsetStreamsAvx2(const signed char* reference, const uint8_t* const residue[8], int range, int length,
                              bool wide);
void SplitResiduesAvx2(const uint8_t* bytes, int count, uint8_t* const out[8]);
}

}  // namespace stretch
