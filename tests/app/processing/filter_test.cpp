// Band-pass filter: the coefficient design and its shifts, the integer
// sample loop on hand-checked sections, the refused edges, progress and
// the user break.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "morvelo/progress_recorder.h"
#include "morvelo/test_support.h"
#include "processing/filter.h"
#include "velkat10/progress.h"

namespace {

using Bytes = std::vector<BYTE>;

class FilterTest : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    previous_ = velkat10::SetProgressReporter(progress);
  }
  void TearDown() override {
    velkat10::SetProgressReporter(previous_);
    TempRoot::TearDown();
  }
  std::shared_ptr<morvelo::test::ProgressRecorder> progress = std::make_shared<morvelo::test::ProgressRecorder>();

 private:
  std::shared_ptr<velkat10::ProgressReporter> previous_;
};

Bytes Noise(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<BYTE>(random() & 0xFF);
  return bytes;
}

FilterSection Section(Bytes& samples, INT16 B, INT16 A1, INT16 A2, WORD sB, WORD sA1, WORD sA2) {
  FilterSection s{};
  s.samples = samples.data();
  s.count = static_cast<LONG>(samples.size());
  s.B = B;
  s.A1 = A1;
  s.A2 = A2;
  s.sB = sB;
  s.sA1 = sA1;
  s.sA2 = sA2;
  s.o = 14;
  s.bias = 8192;
  return s;
}

TEST(FilterDesign, ThePresetEdgesGiveTheKnownShifts) {
  struct Case {
    FilterKind kind;
    INT16 cutoff;
    WORD sB, sA1, sA2, o;
  };
  const Case cases[] = {
      {FilterKind::LowPass, 800, 7, 0, 1, 14},
      {FilterKind::HighPass, 100, 1, 0, 1, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cutoff);
    FilterSection s{};
    ASSERT_EQ(DesignFilterSection(c.kind, c.cutoff, 22050, &s), 1);
    EXPECT_EQ(s.sB, c.sB);
    EXPECT_EQ(s.sA1, c.sA1);
    EXPECT_EQ(s.sA2, c.sA2);
    EXPECT_EQ(s.o, c.o);
    EXPECT_EQ(s.bias, 8192);
    EXPECT_LT(s.A1, 0);

    // The mantissas and shifts stand for the section's coefficients, written
    // here in the other usual form of the bilinear Butterworth section.
    const double K = std::tan(M_PI * c.cutoff / 22050.0);
    const double norm = 1.0 + std::sqrt(2.0) * K + K * K;
    const double b0 = (c.kind == FilterKind::LowPass ? K * K : 1.0) / norm;
    const double a1 = 2.0 * (K * K - 1.0) / norm;
    const double a2 = (1.0 - std::sqrt(2.0) * K + K * K) / norm;
    const struct {
      INT16 mantissa;
      WORD shift;
      double value;
    } coefficients[] = {{s.B, static_cast<WORD>(s.sB + s.o), b0},
                        {s.A1, static_cast<WORD>(s.sA1 + s.o), a1},
                        {s.A2, static_cast<WORD>(s.sA2 + s.o), a2}};
    for (const auto& k : coefficients) {
      EXPECT_GE(std::abs(k.mantissa), 16384);
      EXPECT_NEAR(std::ldexp(k.mantissa, -k.shift), k.value, std::abs(k.value) / 16384.0);
    }
  }
}

TEST(FilterDesign, EdgesWithNoUsableFilterAreRefused) {
  struct Case {
    INT16 cutoff;
    WORD rate;
    WORD designed;
  };
  const Case cases[] = {
      {0, 22050, 0},    {-100, 22050, 0}, {11025, 22050, 0}, {30000, 22050, 0}, {1, 22050, 1},
      {11024, 22050, 1}, {5512, 22048, 1}, {1, 2, 0},         {1, 0, 0},         {1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cutoff << " Hz at " << c.rate);
    for (FilterKind kind : {FilterKind::LowPass, FilterKind::HighPass}) {
      FilterSection s{};
      EXPECT_EQ(DesignFilterSection(kind, c.cutoff, c.rate, &s), c.designed);
    }
  }
  EXPECT_EQ(HighestFilterEdge(22050), 11024);
  EXPECT_EQ(HighestFilterEdge(0), 0);
}

TEST_F(FilterTest, TheSampleLoopOnHandCheckedSections) {
  // An impulse (one byte of 128 among 127s, which centre to 0) at index 4.
  const Bytes impulse = {127, 127, 127, 127, 128, 127, 127, 127, 127};
  struct Case {
    const char* name;
    FilterKind kind;
    Bytes input;
    INT16 B, A1, A2;
    WORD sB, sA1, sA2;
    Bytes expected;
  };
  const Case cases[] = {
      // y = x[i-2] + 2x[i-1] + x[i]: 256, 512, 256, stored four places back.
      {"low-pass feed-forward", FilterKind::LowPass, impulse, 16384, 0, 0, 0, 0, 0,
       {128, 129, 128, 127, 127, 127, 127, 127, 127}},
      // y = x[i-2] - 2x[i-1] + x[i]: -512 shifts arithmetically to -2.
      {"high-pass feed-forward", FilterKind::HighPass, impulse, 16384, 0, 0, 0, 0, 0,
       {128, 125, 128, 127, 127, 127, 127, 127, 127}},
      {"extra shift of the B terms", FilterKind::HighPass, impulse, 16384, 0, 0, 1, 0, 0,
       {127, 126, 127, 127, 127, 127, 127, 127, 127}},
      // y = ff + y[i-1] - y[i-2]/2: 256, 768, 896, 512, 64.
      {"feedback", FilterKind::LowPass, impulse, 16384, -16384, 16384, 0, 0, 1,
       {128, 130, 130, 129, 127, 127, 127, 127, 127}},
      // 4 x 32768 = 131072 gives 512 + 127: the low 8 bits, no saturation.
      {"results wrap", FilterKind::LowPass, {255, 255, 255, 255, 255, 255}, 16384, 0, 0, 0, 0, 0,
       {127, 127, 255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes samples = c.input;
    FilterSection s = Section(samples, c.B, c.A1, c.A2, c.sB, c.sA1, c.sA2);
    EXPECT_EQ(RunFilterSection(c.kind, &s, 0), 1);
    EXPECT_EQ(samples, c.expected);
  }
}

TEST_F(FilterTest, ShortSoundsChangeOnlyWhatTheDelayAllows) {
  for (size_t length = 0; length <= 5; ++length) {
    SCOPED_TRACE(length);
    Bytes samples(length, 127);
    if (length == 5) samples[4] = 128;
    Bytes expected = samples;
    if (length == 5) expected[0] = 128;  // y of sample 4 lands on byte 0
    FilterSection s = Section(samples, 16384, 0, 0, 0, 0, 0);
    EXPECT_EQ(RunFilterSection(FilterKind::LowPass, &s, 0), 1);
    EXPECT_EQ(samples, expected);
  }
  EXPECT_EQ(progress->begins.size(), 4u);  // from two samples on, a pass opens the progress window

  Bytes four = {10, 200, 30, 240};
  EXPECT_EQ(BandPassFilter(0, four.data(), 4, 100, 800, 22050), 1);
  EXPECT_EQ(four, (Bytes{10, 200, 30, 240}));
}

TEST_F(FilterTest, AConstantAt128PassesTheLowPassUnchanged) {
  Bytes samples(5000, 128);
  FilterSection s{};
  ASSERT_EQ(DesignFilterSection(FilterKind::LowPass, 800, 22050, &s), 1);
  s.samples = samples.data();
  s.count = static_cast<LONG>(samples.size());
  EXPECT_EQ(RunFilterSection(FilterKind::LowPass, &s, 0), 1);
  EXPECT_EQ(samples, Bytes(5000, 128));
}

TEST_F(FilterTest, BothPassesRunWithTheirProgressAndKeepTheLastFourBytes) {
  const Bytes input = Noise(3000, 1);
  Bytes samples = input;
  const HWND owner = 42;
  ASSERT_EQ(BandPassFilter(owner, samples.data(), 3000, 100, 800, 22050), 1);

  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(progress->begins.size(), 2u);
  EXPECT_EQ(progress->begins[0].owner, owner);
  EXPECT_EQ(progress->begins[0].caption, "Filtering");
  EXPECT_EQ(progress->begins[0].text, "Lowpass filtering...");
  EXPECT_EQ(progress->begins[1].caption, "Filtering");
  EXPECT_EQ(progress->begins[1].text, "Highpass filtering...");
  EXPECT_EQ(progress->ends, 2);
  const std::vector<std::pair<LONG, LONG>> steps = {{512, 3000},  {1024, 3000}, {1536, 3000}, {2048, 3000},
                                                    {2560, 3000}, {1024, 3000}, {2048, 3000}};
  EXPECT_EQ(progress->steps, steps);
  EXPECT_EQ(Bytes(samples.end() - 4, samples.end()), Bytes(input.end() - 4, input.end()));

  // The same as the two sections run by hand, the high-pass on the low-pass result.
  Bytes byHand = input;
  FilterSection low{}, high{};
  ASSERT_EQ(DesignFilterSection(FilterKind::LowPass, 800, 22050, &low), 1);
  ASSERT_EQ(DesignFilterSection(FilterKind::HighPass, 100, 22050, &high), 1);
  low.samples = high.samples = byHand.data();
  low.count = high.count = 3000;
  RunFilterSection(FilterKind::LowPass, &low, owner);
  const Bytes afterLow = byHand;
  EXPECT_EQ(Bytes(afterLow.end() - 4, afterLow.end()), Bytes(input.end() - 4, input.end()));
  RunFilterSection(FilterKind::HighPass, &high, owner);
  EXPECT_EQ(byHand, samples);
  EXPECT_NE(afterLow, input);
  EXPECT_NE(samples, afterLow);
}

TEST_F(FilterTest, AUserBreakKeepsWhatWasStoredAndTheHighPassStillRuns) {
  const Bytes input = Noise(4000, 2);
  Bytes full = input;
  FilterSection s{};
  ASSERT_EQ(DesignFilterSection(FilterKind::LowPass, 800, 22050, &s), 1);
  s.samples = full.data();
  s.count = 4000;
  ASSERT_EQ(RunFilterSection(FilterKind::LowPass, &s, 0), 1);

  // Stop at the second report (sample 1024): bytes up to 1019 are filtered.
  progress->stopAtStep = 7 + 2;  // after the seven reports of the full run above
  Bytes broken = input;
  s.samples = broken.data();
  const HWND owner = 9;
  EXPECT_EQ(RunFilterSection(FilterKind::LowPass, &s, owner), 0);
  EXPECT_EQ(Bytes(broken.begin(), broken.begin() + 1020), Bytes(full.begin(), full.begin() + 1020));
  EXPECT_EQ(Bytes(broken.begin() + 1020, broken.end()), Bytes(input.begin() + 1020, input.end()));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Filtering interrupted. File saved anyway");
  EXPECT_EQ(Boxes()[0].caption, "Filtering");
  EXPECT_EQ(Boxes()[0].owner, owner);
  EXPECT_EQ(Boxes()[0].type, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(progress->ends, 2);

  // Through the band pass: the message, then the high-pass opens and runs to its end.
  boxes->Clear();
  progress->begins.clear();
  progress->steps.clear();
  progress->stopAtStep = 1;
  Bytes band = input;
  EXPECT_EQ(BandPassFilter(owner, band.data(), 4000, 100, 800, 22050), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Filtering interrupted. File saved anyway");
  ASSERT_EQ(progress->begins.size(), 2u);
  EXPECT_EQ(progress->begins[1].text, "Highpass filtering...");
  EXPECT_EQ(progress->steps.back(), (std::pair<LONG, LONG>{3072, 4000}));
}

// The band pass runs both sections in one loop; its bytes are those of
// the two passes one after the other, for short sounds (the warm starts
// and the four-sample delay overlap), long ones, and a low-pass broken
// off at each of its first reports.
TEST_F(FilterTest, TheJoinedLoopGivesTheBytesOfThePassesOneAfterTheOther) {
  struct Case {
    size_t count;
    INT16 lower, upper;
    int stopLowPassAt;  // 1-based report of the low-pass that asks to stop; 0: none
  };
  const Case cases[] = {
      {2, 100, 800, 0},     {3, 100, 800, 0},     {5, 100, 800, 0},    {6, 100, 800, 0},
      {7, 100, 800, 0},     {9, 300, 3000, 0},    {1025, 20, 10000, 0}, {20000, 100, 800, 0},
      {20000, 1000, 1100, 0}, {20000, 100, 800, 1}, {20000, 100, 800, 3}, {4000, 5, 11000, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " samples, " << c.lower << "-" << c.upper << " Hz, stop at "
                                    << c.stopLowPassAt);
    const Bytes input = Noise(c.count, static_cast<unsigned>(c.count));
    Bytes apart = input;
    FilterSection low{}, high{};
    ASSERT_EQ(DesignFilterSection(FilterKind::LowPass, c.upper, 22050, &low), 1);
    ASSERT_EQ(DesignFilterSection(FilterKind::HighPass, c.lower, 22050, &high), 1);
    low.samples = high.samples = apart.data();
    low.count = high.count = static_cast<LONG>(c.count);
    progress->steps.clear();
    progress->stopAtStep = c.stopLowPassAt;
    RunFilterSection(FilterKind::LowPass, &low, 0);
    const auto lowSteps = progress->steps;
    progress->stopAtStep = 0;
    RunFilterSection(FilterKind::HighPass, &high, 0);
    const auto apartSteps = progress->steps;
    const size_t apartBoxes = Boxes().size();

    boxes->Clear();
    progress->steps.clear();
    progress->stopAtStep = c.stopLowPassAt;
    Bytes joined = input;
    ASSERT_EQ(BandPassFilter(0, joined.data(), static_cast<LONG>(c.count), c.lower, c.upper, 22050), 1);
    EXPECT_EQ(joined, apart);
    EXPECT_EQ(progress->steps, apartSteps);
    EXPECT_EQ(Boxes().size(), apartBoxes);
    boxes->Clear();
  }
}

// Each of the watch's counts of final bytes, as the bytes were when it was
// told: the counts grow, stay four short of the end, and the bytes are
// those the sound ends with. The last count.
size_t ExpectFinalPrefixes(const std::vector<Bytes>& prefixes, const Bytes& sound) {
  size_t last = 0;
  for (const Bytes& prefix : prefixes) {
    EXPECT_GT(prefix.size(), last);
    EXPECT_LE(prefix.size() + 4, sound.size());
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), sound.begin())) << prefix.size() << " bytes changed later";
    last = prefix.size();
  }
  return last;
}

// A watched band pass gives the same bytes, progress and boxes, and each
// count of final bytes it tells (growing, up to the end less a run) holds
// bytes that no pass changes afterwards, a break included. Its samples come
// in only as far as it waits for them (and a little further, as a reader
// in pieces has them): it reads none beyond.
TEST_F(FilterTest, TheWatchIsToldOfBytesNoPassChangesAgain) {
  struct Case {
    size_t count;
    int stopAtStep;  // 1-based report that asks to stop; 0: none
  };
  const Case cases[] = {{3, 0}, {9, 0}, {1030, 0}, {20000, 0}, {20001, 0}, {20000, 3}, {20000, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " samples, stop at " << c.stopAtStep);
    const Bytes input = Noise(c.count, 7);
    Bytes plain = input;
    progress->steps.clear();
    progress->stopAtStep = c.stopAtStep;
    ASSERT_EQ(BandPassFilter(0, plain.data(), static_cast<LONG>(c.count), 100, 800, 22050), 1);
    const auto plainSteps = progress->steps;
    const size_t plainBoxes = Boxes().size();
    boxes->Clear();

    struct Told {
      const Bytes* input;
      Bytes* samples;
      size_t in = 0;                // samples come in up to here
      std::vector<Bytes> prefixes;  // the final bytes, as they were when told
    } told{&input, nullptr, 0, {}};
    Bytes watched(c.count, 0xA5);  // nothing is in yet
    told.samples = &watched;
    const FilterWatch watch{[](void* context, LONG bytes) {
                              auto* t = static_cast<Told*>(context);
                              const size_t wanted = std::min(t->input->size(), static_cast<size_t>(bytes) + t->in % 13);
                              for (; t->in < wanted; ++t->in) (*t->samples)[t->in] = (*t->input)[t->in];
                            },
                            [](void* context, LONG bytes) {
                              auto* t = static_cast<Told*>(context);
                              t->prefixes.emplace_back(t->samples->begin(), t->samples->begin() + bytes);
                            },
                            &told};
    progress->steps.clear();
    progress->stopAtStep = c.stopAtStep;
    ASSERT_EQ(BandPassFilter(0, watched.data(), static_cast<LONG>(c.count), 100, 800, 22050, &watch), 1);
    EXPECT_EQ(told.in, c.count) << "all of it was waited for";
    EXPECT_EQ(watched, plain);
    EXPECT_EQ(progress->steps, plainSteps);
    EXPECT_EQ(Boxes().size(), plainBoxes);
    boxes->Clear();

    const size_t last = ExpectFinalPrefixes(told.prefixes, watched);
    // Told at least once for every run between two reports of the high-pass.
    if (c.count > 2048) {
      EXPECT_GE(last + 4 + 1024, c.count);
    }
  }
}

// One pass as the arithmetic is defined, sample by sample: 32-bit sums
// and products that wrap, arithmetic shifts (by 31 at most), each output
// stored four samples back.
void DefinedPass(FilterKind kind, const FilterSection& f, Bytes& s) {
  const auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
  const auto shr = [](int32_t v, int shift) { return v >> std::min(shift, 31); };
  const auto centre = [](BYTE b) { return (static_cast<int32_t>(b) - 127) * 256; };
  if (s.size() < 2) return;
  int32_t x2 = centre(s[0]), x1 = centre(s[1]), y2 = x2, y1 = x1;
  for (size_t i = 2; i < s.size(); ++i) {
    const int32_t x = centre(s[i]);
    const int32_t middle = shr(wrap(int64_t{2} * f.B * x1), f.sB);
    int32_t acc = shr(wrap(int64_t{f.B} * (x2 + x)), f.sB);
    acc = wrap(kind == FilterKind::LowPass ? int64_t{acc} + middle : int64_t{acc} - middle);
    acc = wrap(int64_t{acc} - shr(wrap(int64_t{f.A1} * y1), f.sA1));
    acc = wrap(int64_t{acc} - shr(wrap(int64_t{f.A2} * y2), f.sA2));
    const int32_t y = shr(wrap(int64_t{acc} + f.bias), f.o);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    if (i >= 4) s[i - 4] = static_cast<BYTE>(wrap(int64_t{shr(y, 8)} + 127));
  }
}

// Every kernel this CPU has gives the bytes of the defined arithmetic: both
// B-term forms (one product up to a shift of 8, two beyond), A1 terms with
// and without a shift of their own, other rates, sounds that wrap, lengths
// around the runs between reports; and the same bytes and reports as the
// plain kernel when the low-pass is broken off.
TEST_F(FilterTest, EveryKernelGivesTheBytesOfTheDefinedArithmetic) {
  struct Case {
    size_t count;
    INT16 lower, upper;
    WORD rate;
    int stopLowPassAt;  // 1-based report of the low-pass that asks to stop; 0: none
  };
  const Case cases[] = {
      {70000, 100, 800, 22050, 0},  {70000, 20, 100, 22050, 0},   {70000, 5000, 6000, 22050, 0},
      {70000, 5512, 5513, 22050, 0}, {30000, 3, 5, 22050, 0},      {30000, 10000, 11024, 22050, 0},
      {20000, 100, 800, 11025, 0},  {20000, 300, 3000, 8000, 0},  {7, 100, 800, 22050, 0},
      {600, 100, 800, 22050, 0},    {1025, 20, 10000, 22050, 0},  {1543, 1000, 1100, 22050, 0},
      {20000, 100, 800, 22050, 1},  {20000, 20, 100, 22050, 3},   {20000, 5000, 6000, 22050, 2},
  };
  const FilterKernel chosen = SetFilterKernel(FilterKernel::Scalar);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " samples, " << c.lower << "-" << c.upper << " Hz at " << c.rate
                                    << ", stop at " << c.stopLowPassAt);
    Bytes input = Noise(c.count, static_cast<unsigned>(c.count + c.lower));
    // Full-scale steps in the middle drive the sums to wrap.
    for (size_t i = c.count / 3; i < c.count / 2; ++i) input[i] = (i / 37) % 2 ? 255 : 0;

    FilterSection low{}, high{};
    ASSERT_EQ(DesignFilterSection(FilterKind::LowPass, c.upper, c.rate, &low), 1);
    ASSERT_EQ(DesignFilterSection(FilterKind::HighPass, c.lower, c.rate, &high), 1);
    Bytes defined = input;
    DefinedPass(FilterKind::LowPass, low, defined);
    DefinedPass(FilterKind::HighPass, high, defined);

    std::vector<Bytes> outputs;
    std::vector<std::vector<std::pair<LONG, LONG>>> reports;
    for (FilterKernel kernel : {FilterKernel::Scalar, FilterKernel::Vector}) {
      if (!FilterKernelAvailable(kernel)) continue;
      SetFilterKernel(kernel);
      progress->steps.clear();
      progress->stopAtStep = c.stopLowPassAt;
      Bytes samples = input;
      ASSERT_EQ(BandPassFilter(0, samples.data(), static_cast<LONG>(c.count), c.lower, c.upper, c.rate), 1);
      if (c.stopLowPassAt == 0) {
        EXPECT_EQ(samples, defined) << "kernel " << static_cast<int>(kernel);
      }
      outputs.push_back(samples);
      reports.push_back(progress->steps);
    }
    for (size_t k = 1; k < outputs.size(); ++k) {
      EXPECT_EQ(outputs[k], outputs[0]);
      EXPECT_EQ(reports[k], reports[0]);
    }
    if (c.stopLowPassAt != 0) {
      EXPECT_NE(outputs[0], defined);
    }
  }
  SetFilterKernel(chosen);
}

// Sounds whose parts the threads' warm-ups get wrong. Runs of one level
// each settle at rest values of their own; a square wave at full scale
// makes the sums wrap.
Bytes Levels(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (size_t i = 0; i < n; i += 3000) {
    const BYTE level = static_cast<BYTE>(random() & 0xFF);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(i),
              bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, i + 3000)), level);
  }
  return bytes;
}

Bytes Square(size_t n, unsigned) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = (i / 37) % 2 ? 255 : 0;
  return bytes;
}

// Shared among threads, the band pass gives the bytes, reports and boxes
// of one thread: where the warm-ups come right, where one comes out wrong
// and meets the right states later in its part, or never, after a break in
// any part, on sounds too short to share; with fewer threads than parts,
// the caller's thread works those nobody has taken in place. The parts are
// cut at count * j / parts (sample counts here are multiples of 512 *
// parts, so exactly), and a thread's guess at its part is the band pass of
// the sound from its warm-up on: the case says whether that guess is wrong
// somewhere in the last part and right at its end, so that the hard ways
// are taken.
TEST_F(FilterTest, SharedAmongThreadsTheBytesAreThoseOfOneThread) {
  struct Case {
    const char* name;
    Bytes (*sound)(size_t, unsigned);
    size_t count;
    INT16 lower, upper;
    unsigned threads;
    size_t parts;  // the segments it is cut into: up to 4 for each thread
    LONG warmUp;
    int stopAt;  // 1-based report that asks to stop; 0: none
    bool wrong, rightAtEnd;  // the last part's guess: somewhere, and over its last run
  };
  const Case cases[] = {
      {"warm-ups come right", Noise, 61440, 100, 800, 3, 3, 16384, 0, false, true},
      {"a warm-up wrong, right later", Noise, 49152, 100, 800, 4, 4, 512, 0, true, true},
      {"rest values apart until the level moves", Levels, 49152, 100, 800, 2, 2, 512, 0, true, true},
      {"rest values that never meet", Levels, 49152, 3, 5, 2, 2, 512, 0, true, false},
      {"slow edges that never meet", Noise, 49152, 3, 5, 3, 3, 512, 0, true, false},
      {"full-scale square waves", Square, 32768, 100, 800, 2, 2, 512, 0, true, false},
      {"more threads than parts", Noise, 6144, 100, 800, 8, 3, 512, 0, true, false},
      {"fewer threads than parts", Noise, 49152, 100, 800, 2, 8, 512, 0, true, true},
      {"too short to share", Noise, 3000, 100, 800, 4, 1, 512, 0, false, true},
      {"a break in the first part", Noise, 49152, 100, 800, 4, 4, 512, 5, true, true},
      {"a break at the first cut", Noise, 49152, 100, 800, 4, 4, 512, 24, true, true},
      {"a break in a part worked again", Noise, 49152, 100, 800, 4, 4, 512, 75, true, true},
      {"a break past where a part met", Noise, 49152, 100, 800, 4, 4, 512, 82, true, true},
      {"a break in a part that never meets", Levels, 49152, 3, 5, 2, 2, 512, 60, true, false},
      {"a break in the high-pass", Noise, 49152, 100, 800, 4, 4, 512, 95 + 20, true, true},
  };
  const FilterThreads chosen = SetFilterThreads({1, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes input = c.sound(c.count, static_cast<unsigned>(c.count));
    SetFilterThreads({1, 0, 0});
    progress->steps.clear();
    progress->stopAtStep = c.stopAt;
    Bytes one = input;
    ASSERT_EQ(BandPassFilter(0, one.data(), static_cast<LONG>(c.count), c.lower, c.upper, 22050), 1);
    const auto oneSteps = progress->steps;
    const size_t oneBoxes = Boxes().size();
    boxes->Clear();

    SetFilterThreads({c.threads, static_cast<LONG>(c.count / c.parts), c.warmUp});
    progress->steps.clear();
    progress->stopAtStep = c.stopAt;
    Bytes shared = input;
    ASSERT_EQ(BandPassFilter(0, shared.data(), static_cast<LONG>(c.count), c.lower, c.upper, 22050), 1);
    EXPECT_EQ(shared, one);
    EXPECT_EQ(progress->steps, oneSteps);
    EXPECT_EQ(Boxes().size(), oneBoxes);
    EXPECT_EQ(oneBoxes, c.stopAt ? 1u : 0u);
    boxes->Clear();

    // The last part's guess, from the whole run's bytes.
    SetFilterThreads({1, 0, 0});
    progress->steps.clear();
    progress->stopAtStep = 0;
    Bytes whole = input;
    ASSERT_EQ(BandPassFilter(0, whole.data(), static_cast<LONG>(c.count), c.lower, c.upper, 22050), 1);
    const size_t from = c.count * (c.parts - 1) / c.parts;
    const size_t warm = c.parts > 1 ? from - static_cast<size_t>(c.warmUp) : 0;
    Bytes guess(input.begin() + static_cast<std::ptrdiff_t>(warm), input.end());
    ASSERT_EQ(BandPassFilter(0, guess.data(), static_cast<LONG>(guess.size()), c.lower, c.upper, 22050), 1);
    const auto same = [&](size_t at, size_t n) {
      const auto first = whole.begin() + static_cast<std::ptrdiff_t>(at);
      const auto last = first + static_cast<std::ptrdiff_t>(n);
      return std::equal(first, last, guess.begin() + static_cast<std::ptrdiff_t>(at - warm));
    };
    const size_t first = c.parts > 1 ? from - 8 : 0;  // the part's first byte
    EXPECT_EQ(!same(first, c.count - 8 - first), c.wrong);
    EXPECT_EQ(same(c.count - 8 - 512, 512), c.rightAtEnd);
    boxes->Clear();
  }
  SetFilterThreads(chosen);
}

// Shared among threads, a watched band pass still gives the bytes, reports
// and boxes of one thread, waits for all its samples and reads none before
// it waited for them (they are 0xA5 until then), is told only of bytes no
// pass changes afterwards, in growing counts, on the caller's thread, and
// waits for its samples from one thread at a time.
TEST_F(FilterTest, SharedAmongThreadsTheWatchIsToldOfFinalBytesInOrder) {
  struct Case {
    size_t count;
    unsigned threads;
    int stopAt;  // 1-based report that asks to stop; 0: none
  };
  const Case cases[] = {{49152, 4, 0}, {49152, 4, 30}, {49152, 2, 95 + 10}, {6144, 8, 0}, {3000, 4, 0}};
  const FilterThreads chosen = SetFilterThreads({1, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " samples, " << c.threads << " threads, stop at " << c.stopAt);
    const Bytes input = Noise(c.count, 11);
    SetFilterThreads({1, 0, 0});
    progress->steps.clear();
    progress->stopAtStep = c.stopAt;
    Bytes one = input;
    ASSERT_EQ(BandPassFilter(0, one.data(), static_cast<LONG>(c.count), 100, 800, 22050), 1);
    const auto oneSteps = progress->steps;
    const size_t oneBoxes = Boxes().size();
    boxes->Clear();

    struct Told {
      const Bytes* input;
      Bytes* samples;
      std::thread::id caller;
      size_t in = 0;
      std::atomic<int> awaiting{0};
      bool overlapped = false, elsewhere = false;
      std::vector<Bytes> prefixes;
    };
    Bytes watched(c.count, 0xA5);
    Told told{&input, &watched, std::this_thread::get_id(), 0, {0}, false, false, {}};
    const FilterWatch watch{[](void* context, LONG bytes) {
                              auto* t = static_cast<Told*>(context);
                              if (t->awaiting.fetch_add(1) != 0) t->overlapped = true;
                              const size_t wanted = std::min(t->input->size(), static_cast<size_t>(bytes) + t->in % 13);
                              for (; t->in < wanted; ++t->in) (*t->samples)[t->in] = (*t->input)[t->in];
                              t->awaiting.fetch_sub(1);
                            },
                            [](void* context, LONG bytes) {
                              auto* t = static_cast<Told*>(context);
                              if (std::this_thread::get_id() != t->caller) t->elsewhere = true;
                              t->prefixes.emplace_back(t->samples->begin(), t->samples->begin() + bytes);
                            },
                            &told};
    SetFilterThreads({c.threads, 2048, 512});
    progress->steps.clear();
    progress->stopAtStep = c.stopAt;
    ASSERT_EQ(BandPassFilter(0, watched.data(), static_cast<LONG>(c.count), 100, 800, 22050, &watch), 1);
    EXPECT_EQ(told.in, c.count);
    EXPECT_EQ(watched, one);
    EXPECT_EQ(progress->steps, oneSteps);
    EXPECT_EQ(Boxes().size(), oneBoxes);
    EXPECT_FALSE(told.overlapped);
    EXPECT_FALSE(told.elsewhere);
    boxes->Clear();

    const size_t last = ExpectFinalPrefixes(told.prefixes, watched);
    EXPECT_GE(last + 4 + 1024, c.count);
  }
  SetFilterThreads(chosen);
}

TEST_F(FilterTest, RefusedEdgesAreShownAndLeaveTheSoundAlone) {
  struct Case {
    INT16 lower, upper;
    WORD rate;
    const char* message;
  };
  const Case cases[] = {
      {0, 800, 22050, "The filter edges must lie between 1 and 11024 Hz."},
      {-20, 800, 22050, "The filter edges must lie between 1 and 11024 Hz."},
      {100, 11025, 22050, "The filter edges must lie between 1 and 11024 Hz."},
      {100, 0, 22050, "The filter edges must lie between 1 and 11024 Hz."},
      {100, 800, 2, "No filter can be built for a rate of 2 Hz."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    boxes->Clear();
    const Bytes input = Noise(600, 3);
    Bytes samples = input;
    EXPECT_EQ(BandPassFilter(5, samples.data(), 600, c.lower, c.upper, c.rate), 0);
    EXPECT_EQ(samples, input);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.message);
    EXPECT_EQ(Boxes()[0].caption, "Filtering");
    EXPECT_EQ(Boxes()[0].owner, 5);
    EXPECT_EQ(Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
  }
  EXPECT_TRUE(progress->begins.empty());
}

}  // namespace
