// The matching and fading kernels: the vector kernel must give the scalar
// kernel's offset on every case, and both must follow the matching rule.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "processing/stretch_fade.h"
#include "processing/stretch_match.h"
#include "processing/timeexpand.h"
#include "stretch_reference.h"

namespace {

using stretch::MatchKernel;

// Every kernel; one the CPU lacks runs as the scalar kernel.
constexpr MatchKernel kKernels[] = {MatchKernel::Scalar, MatchKernel::Avx2, MatchKernel::Avx512};

enum class Fill { Random, Constant, Extremes, ShiftedCopy, Sine, NearCopy };

struct MatchCase {
  const char* name;
  Fill fill;
  int length;
  int range;
};

// Reference and block as the engine holds them: signed bytes, the block
// long enough for every offset below range.
struct MatchInput {
  std::vector<signed char> reference;
  std::vector<signed char> block;
};

MatchInput Build(const MatchCase& c, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(-128, 127);
  MatchInput in;
  in.reference.resize(static_cast<size_t>(std::max(c.length, 1)));
  in.block.resize(static_cast<size_t>(c.range + c.length + 8));
  const int shift = c.range > 1 ? static_cast<int>(random() % static_cast<unsigned>(c.range)) : 0;
  for (size_t i = 0; i < in.block.size(); ++i) {
    switch (c.fill) {
      case Fill::Random:
      case Fill::ShiftedCopy:
      case Fill::NearCopy:
        in.block[i] = static_cast<signed char>(byte(random));
        break;
      case Fill::Constant:
        in.block[i] = 17;
        break;
      case Fill::Extremes:
        in.block[i] = (random() & 1) ? 127 : -128;
        break;
      case Fill::Sine:
        in.block[i] = static_cast<signed char>(std::lround(100 * std::sin(0.05 * static_cast<double>(i))));
        break;
    }
  }
  for (size_t i = 0; i < in.reference.size(); ++i) {
    switch (c.fill) {
      case Fill::ShiftedCopy:
        in.reference[i] = in.block[shift + i];
        break;
      case Fill::NearCopy:
        in.reference[i] = static_cast<signed char>(std::clamp(in.block[shift + i] + byte(random) % 9, -128, 127));
        break;
      case Fill::Constant:
        in.reference[i] = 17;
        break;
      case Fill::Extremes:
        in.reference[i] = (random() & 1) ? 127 : -128;
        break;
      case Fill::Sine:
        in.reference[i] = static_cast<signed char>(std::lround(100 * std::sin(0.05 * static_cast<double>(i) + 1.3)));
        break;
      case Fill::Random:
        in.reference[i] = static_cast<signed char>(byte(random));
        break;
    }
  }
  return in;
}

const MatchCase kMatchCases[] = {
    {"random_250", Fill::Random, 250, 250},
    {"random_500", Fill::Random, 500, 500},
    {"random_1000", Fill::Random, 1000, 1000},
    {"constant_250", Fill::Constant, 250, 250},
    {"constant_1000", Fill::Constant, 1000, 1000},
    {"extremes_250", Fill::Extremes, 250, 250},
    {"extremes_500", Fill::Extremes, 500, 500},
    {"extremes_1000", Fill::Extremes, 1000, 1000},
    {"shifted_copy_500", Fill::ShiftedCopy, 500, 500},
    {"near_copy_250", Fill::NearCopy, 250, 250},
    {"near_copy_500", Fill::NearCopy, 500, 500},
    {"near_copy_1000", Fill::NearCopy, 1000, 1000},
    {"sine_500", Fill::Sine, 500, 500},
    {"sine_1000", Fill::Sine, 1000, 1000},
    // Odd sizes: partial chunks of 64 offsets and quads left over.
    {"range_1", Fill::Random, 500, 1},
    {"range_63", Fill::Random, 500, 63},
    {"range_65", Fill::Random, 500, 65},
    {"length_8", Fill::Random, 8, 100},
    {"length_15", Fill::Random, 15, 100},
    {"length_40", Fill::Random, 40, 300},
    {"length_2056", Fill::Random, 2056, 700},
    {"short_length", Fill::Random, 7, 50},
};

TEST(FindBestOffsetKernels, VectorAgreesWithScalarOnEveryCase) {
  if (!stretch::MatchKernelAvailable(MatchKernel::Avx2)) GTEST_SKIP() << "no AVX2 on this CPU";
  for (const MatchKernel kernel : {MatchKernel::Avx2, MatchKernel::Avx512}) {
    if (!stretch::MatchKernelAvailable(kernel)) continue;
    for (const MatchCase& c : kMatchCases) {
      for (unsigned seed = 1; seed <= 12; ++seed) {
        const MatchInput in = Build(c, seed);
        const int scalar = stretch::FindBestOffsetScalar(in.reference.data(), in.block.data(), c.range, c.length);
        const int vector =
            stretch::FindBestOffsetWith(kernel, in.reference.data(), in.block.data(), c.range, c.length);
        ASSERT_EQ(vector, scalar) << c.name << " seed " << seed << " kernel " << static_cast<int>(kernel);
      }
    }
  }
}

TEST(FindBestOffsetKernels, ScalarFollowsTheMatchingRule) {
  for (const MatchCase& c : kMatchCases) {
    if (c.length < 8) continue;
    for (unsigned seed = 1; seed <= 4; ++seed) {
      MatchInput in = Build(c, seed);
      const auto* r = reinterpret_cast<const int8_t*>(in.reference.data());
      const auto* b = reinterpret_cast<const int8_t*>(in.block.data());
      EXPECT_EQ(stretch::FindBestOffsetScalar(in.reference.data(), in.block.data(), c.range, c.length),
                stretch_test::ModelBestOffset(r, b, c.range, c.length))
          << c.name << " seed " << seed;
    }
  }
}

TEST(FindBestOffsetKernels, KnownAnswers) {
  // Constant signal: D(0) is 0 and ends the search at once.
  std::vector<signed char> flat(3000, -5);
  EXPECT_EQ(FindBestOffset(flat.data(), flat.data(), 500, 500), 0);

  // An exact copy found at offset 37 (zero difference there, none before).
  std::mt19937 random(7);
  std::vector<signed char> block(2000);
  for (auto& b : block) b = static_cast<signed char>(random());
  std::vector<signed char> reference(block.begin() + 37, block.begin() + 37 + 500);
  EXPECT_EQ(FindBestOffset(reference.data(), block.data(), 500, 500), 37);

  // Equal differences keep the earlier offset: with a period of 8 every
  // offset 5, 13, 21, ... differs by the same 9 per point (D = 1).
  std::vector<signed char> periodic(2000);
  for (size_t i = 0; i < periodic.size(); ++i) periodic[i] = static_cast<signed char>((i % 8) * 30 - 100);
  std::vector<signed char> ref8(500);
  for (size_t i = 0; i < ref8.size(); ++i) ref8[i] = static_cast<signed char>(periodic[5 + i] + 9);
  for (MatchKernel kernel : kKernels)
    EXPECT_EQ(stretch::FindBestOffsetWith(kernel, ref8.data(), periodic.data(), 500, 500), 5);

  // D truncates: at offset 11 the sum is 496 (D = 0, the search ends), at
  // offset 3 it is 608 (D = 1); rounding would keep offset 3.
  std::vector<signed char> zero(500, 0), steps(1200, 120);
  for (int i = 0; i < 62; ++i) steps[11 + 8 * i] = 8;
  for (MatchKernel kernel : kKernels)
    EXPECT_EQ(stretch::FindBestOffsetWith(kernel, zero.data(), steps.data(), 500, 500), 11);

  // Offset 50 never skips: there D is the largest yet (residue 2 is the
  // reference negated), and offset 52 (residue 4) matches exactly.
  {
    std::mt19937 noise(11);
    std::vector<signed char> ref(500, 0), blk(1200);
    for (int i = 0; i < 62; ++i) ref[8 * i] = (noise() & 1) ? 100 : -100;
    for (auto& b : blk) b = static_cast<signed char>(static_cast<int>(noise() % 256) - 128);
    for (int i = 0; i < 62; ++i) {
      blk[52 + 8 * i] = ref[8 * i];
      blk[50 + 8 * i] = static_cast<signed char>(-ref[8 * i]);
    }
    for (MatchKernel kernel : kKernels)
      EXPECT_EQ(stretch::FindBestOffsetWith(kernel, ref.data(), blk.data(), 500, 500), 52);
  }

  // At the edge of a step: a sum of exactly 500 is D = 1 (offset 3), 499 is
  // D = 0 (offset 11).
  std::vector<signed char> edge(1200, 120);
  for (int j = 0; j <= 62; ++j) edge[3 + 8 * j] = 8;
  edge[3] = 12;
  edge[3 + 8 * 62] = 11;
  for (MatchKernel kernel : kKernels)
    EXPECT_EQ(stretch::FindBestOffsetWith(kernel, zero.data(), edge.data(), 500, 500), 11);
}

TEST(CrossFadeKernels, FactorsAndEndpoints) {
  // n = 500: q = 4294967; the outgoing weight starts just under 1, the
  // incoming one at 0, and they end the other way round.
  EXPECT_EQ(stretch::FadeOutFactor(0, 500), (-2147483648LL + 4294967) >> 16);
  EXPECT_EQ(stretch::FadeInFactor(0, 500), 0);
  EXPECT_EQ(stretch::FadeOutFactor(499, 500), (-2147483648LL + 500LL * 4294967) >> 16);
  EXPECT_EQ(stretch::FadeInFactor(499, 500), (-(499LL * 4294967)) >> 16);
  for (int i = 0; i < 500; ++i) {
    EXPECT_GE(stretch::FadeOutFactor(i, 500), -32768);
    EXPECT_LE(stretch::FadeInFactor(i, 500), 0);
  }
  // n = 1: 2^31 wraps to -2^31, both factors are 0 and the sample is 0.
  signed char out = 99;
  const signed char in = 100, old = -100;
  CrossFade(&out, &in, &old, 1);
  EXPECT_EQ(out, 0);
  // n < 1 writes nothing.
  out = 99;
  CrossFade(&out, &in, &old, 0);
  EXPECT_EQ(out, 99);
  // The first sample is almost all outgoing: -((a * fo) >> 15) with fo near -32768.
  std::vector<signed char> dst(500), incoming(500, 127), outgoing(500, -128);
  CrossFade(dst.data(), incoming.data(), outgoing.data(), 500);
  EXPECT_EQ(dst[0], static_cast<signed char>(-((-128 * stretch::FadeOutFactor(0, 500)) >> 15)));
  EXPECT_EQ(dst[499], static_cast<signed char>(-((-128 * stretch::FadeOutFactor(499, 500)) >> 15) -
                                               ((127 * stretch::FadeInFactor(499, 500)) >> 15)));
}

TEST(CrossFadeKernels, VectorAndScalarMatchTheModel) {
  std::mt19937 random(3);
  for (int n : {1, 2, 15, 16, 17, 31, 250, 500, 1000, 1001}) {
    std::vector<signed char> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    for (int trial = 0; trial < 3; ++trial) {
      for (int i = 0; i < n; ++i) {
        a[i] = static_cast<signed char>(trial == 0 ? (i % 2 ? 127 : -128) : static_cast<int>(random() % 256) - 128);
        b[i] = static_cast<signed char>(trial == 0 ? (i % 3 ? -128 : 127) : static_cast<int>(random() % 256) - 128);
      }
      std::vector<int8_t> model(static_cast<size_t>(n));
      stretch_test::ModelCrossFade(model.data(), reinterpret_cast<const int8_t*>(b.data()),
                                   reinterpret_cast<const int8_t*>(a.data()), n);
      for (MatchKernel kernel : kKernels) {
        std::vector<signed char> out(static_cast<size_t>(n), 55);
        stretch::CrossFadeWith(kernel, out.data(), b.data(), a.data(), n);
        EXPECT_EQ(std::vector<int8_t>(out.begin(), out.end()), model) << "n " << n << " trial " << trial;
      }
    }
  }
}

// Threads of one run fade at the same time, here each with a fade length
// of its own, so that a table shared between them would be built for the
// wrong length.
TEST(CrossFadeKernels, ThreadsFadeAtOnce) {
  constexpr int kLengths[] = {250, 500, 1000, 499};
  std::vector<std::vector<int8_t>> models;
  std::vector<std::vector<signed char>> incoming, outgoing;
  for (int n : kLengths) {
    incoming.emplace_back(static_cast<size_t>(n));
    outgoing.emplace_back(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      incoming.back()[i] = static_cast<signed char>((i * 37) % 256 - 128);
      outgoing.back()[i] = static_cast<signed char>((i * 91 + 5) % 256 - 128);
    }
    models.emplace_back(static_cast<size_t>(n));
    stretch_test::ModelCrossFade(models.back().data(), reinterpret_cast<const int8_t*>(incoming.back().data()),
                                 reinterpret_cast<const int8_t*>(outgoing.back().data()), n);
    for (auto& sample : models.back()) sample = static_cast<int8_t>(static_cast<uint8_t>(sample) ^ 0x80);
  }
  std::vector<int> wrong(std::size(kLengths), 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < std::size(kLengths); ++t)
    threads.emplace_back([&, t] {
      const int n = kLengths[t];
      std::vector<uint8_t> out(static_cast<size_t>(n));
      for (int round = 0; round < 2000; ++round) {
        stretch::CrossFadeToFile(out.data(), incoming[t].data(), outgoing[t].data(), n);
        if (std::memcmp(out.data(), models[t].data(), out.size()) != 0) ++wrong[t];
      }
    });
  for (auto& thread : threads) thread.join();
  for (size_t t = 0; t < std::size(kLengths); ++t) EXPECT_EQ(wrong[t], 0) << "n " << kLengths[t];
}

TEST(CrossFadeKernels, FlipSignIsItsOwnInverse) {
  std::vector<uint8_t> bytes(37);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  const auto original = bytes;
  stretch::FlipSign(bytes.data(), static_cast<int>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], static_cast<uint8_t>(original[i] + 128));
  stretch::FlipSign(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(bytes, original);
}

}  // namespace
