// Runs stretched in segments on several threads write, byte for byte, what
// a run on one thread writes: where the threads' guessed tails are right,
// where they are wrong and meet the run's after a few blocks or never, at
// the input's end, after a user break, and in what the engine's buffers
// keep for the next run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "morvelo/progress_recorder.h"
#include "morvelo/test_support.h"
#include "processing/stretch_blocks.h"
#include "processing/timeexpand.h"
#include "stretch_reference.h"
#include "trakdisc/riffhead.h"
#include "velkat10/progress.h"

namespace {

using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;
using stretch_test::ModelStretch;
using stretch_test::MusicLike;

enum class Kind { Music, Noisy, Constant };

std::vector<uint8_t> Samples(Kind kind, size_t count, unsigned seed) {
  std::vector<uint8_t> samples = MusicLike(count, seed);
  if (kind == Kind::Noisy)
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(samples[i] ^ ((i * 2654435761u) >> 27));
  if (kind == Kind::Constant) std::fill(samples.begin(), samples.end(), 90);
  return samples;
}

std::vector<uint8_t> CanonicalWave(const std::vector<uint8_t>& samples) {
  RiffWaveHeader header;
  INITRIFFHEAD(&header, static_cast<LONG>(44 + samples.size()), 1, 22050, 8);
  std::vector<uint8_t> bytes(44 + samples.size());
  std::memcpy(bytes.data(), &header, 44);
  if (!samples.empty()) std::memcpy(bytes.data() + 44, samples.data(), samples.size());
  return bytes;
}

class TimeExpandSegmentsTest : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    reporter = std::make_shared<morvelo::test::ProgressRecorder>();
    previous = velkat10::SetProgressReporter(reporter);
    SelectQualityMode(0);
  }
  void TearDown() override {
    stretch::SetSegmentThreadsForTest(0);
    stretch::SetSegmentWarmUpForTest(-1);
    velkat10::SetProgressReporter(previous);
    TempRoot::TearDown();
  }

  // What one run on `threads` threads leaves: the output file, the steps
  // reported, the boxes shown, and the output of a run over a few bytes
  // after it, which shows what the engine's buffers kept. A run before it
  // fills those buffers the same way each time.
  struct Outcome {
    int result = 0;
    std::vector<uint8_t> file;
    std::vector<std::pair<LONG, LONG>> steps;
    std::vector<std::string> boxes;
    std::vector<uint8_t> next;
    stretch::SegmentReport segments;
    // Disk space the output holds past its length.
    long long spaceBeyond = 0;
  };

  Outcome Run(const std::vector<uint8_t>& input, INT16 ratio, int threads, int warmUp = -1, int stopFrom = 0) {
    stretch::SetSegmentThreadsForTest(1);
    WriteFileBytes(Path("before.wav"), CanonicalWave(MusicLike(5000, 3)));
    TimeExpandFile(7, Path("next.wav").c_str(), Path("before.wav").c_str(), ratio);
    stretch::SetSegmentThreadsForTest(threads);
    stretch::SetSegmentWarmUpForTest(warmUp);
    WriteFileBytes(Path("in.wav"), input);
    boxes->Clear();
    reporter->steps.clear();
    reporter->stopFromStep = stopFrom;
    Outcome outcome;
    outcome.result = TimeExpandFile(7, Path("out.wav").c_str(), Path("in.wav").c_str(), ratio);
    outcome.segments = stretch::LastSegmentReport();
    outcome.file = ReadFileBytes(Path("out.wav"));
    struct stat info {};
    if (stat(Path("out.wav").c_str(), &info) == 0)
      outcome.spaceBeyond = static_cast<long long>(info.st_blocks) * 512 - static_cast<long long>(info.st_size);
    outcome.steps = reporter->steps;
    for (const auto& box : Boxes()) outcome.boxes.push_back(box.caption + ": " + box.text);
    reporter->stopFromStep = 0;
    WriteFileBytes(Path("few.wav"), CanonicalWave(std::vector<uint8_t>(100, 7)));
    TimeExpandFile(7, Path("next.wav").c_str(), Path("few.wav").c_str(), ratio);
    outcome.next = ReadFileBytes(Path("next.wav"));
    return outcome;
  }

  static void ExpectSame(const Outcome& one, const Outcome& many, const std::string& name) {
    EXPECT_EQ(many.result, one.result) << name;
    EXPECT_EQ(many.file.size(), one.file.size()) << name;
    EXPECT_TRUE(many.file == one.file) << name;
    EXPECT_EQ(many.steps, one.steps) << name;
    EXPECT_EQ(many.boxes, one.boxes) << name;
    EXPECT_TRUE(many.next == one.next) << name;
  }

  std::shared_ptr<morvelo::test::ProgressRecorder> reporter;
  std::shared_ptr<velkat10::ProgressReporter> previous;
};

TEST_F(TimeExpandSegmentsTest, SegmentsWriteWhatOneThreadWrites) {
  // What the table's guesses must come to.
  enum class Guesses { Any, Right, MeetLater, NeverMeet };
  struct Case {
    const char* name;
    UINT mode;
    INT16 ratio;
    Kind kind;
    size_t count;
    int threads;
    int warmUp;
    Guesses guesses;
  };
  const Case cases[] = {
      {"music, warmed up", 0, 200, Kind::Music, 400001, 4, -1, Guesses::Any},
      {"music, guessed cold", 0, 200, Kind::Music, 400001, 3, 0, Guesses::MeetLater},
      {"music, sound frame", 4, 130, Kind::Music, 300001, 5, 0, Guesses::MeetLater},
      {"music, timing frame", 8, 90, Kind::Music, 200001, 8, 2, Guesses::Any},
      {"music, shortening", 1, 40, Kind::Music, 500001, 2, 0, Guesses::Any},
      {"noise, guessed cold", 0, 150, Kind::Noisy, 120001, 6, 0, Guesses::NeverMeet},
      {"noise, timing frame", 6, 400, Kind::Noisy, 60001, 3, 1, Guesses::Any},
      {"constant", 0, 200, Kind::Constant, 100001, 4, 0, Guesses::Right},
      {"hop of 1", 7, 25000, Kind::Music, 9000, 4, 0, Guesses::Any},
      // A few blocks each: more threads than the blocks take.
      {"shorter than a segment", 0, 200, Kind::Music, 3001, 8, -1, Guesses::Any},
      {"seven blocks", 6, 300, Kind::Noisy, 1000 + 6 * 83, 8, 0, Guesses::Any},
      // 2N + hops + 1: the last block runs past the data and keeps bytes of
      // the one before.
      {"ends short", 0, 40, Kind::Music, 2000 + 200 * 1250 + 1, 4, 0, Guesses::Any},
      {"ends short, timing frame", 6, 30, Kind::Noisy, 1000 + 300 * 833 + 1, 3, 0, Guesses::Any},
  };
  for (const Case& c : cases) {
    SelectQualityMode(c.mode);
    const auto input = CanonicalWave(Samples(c.kind, c.count, c.mode + 11));
    const Outcome one = Run(input, c.ratio, 1);
    ASSERT_EQ(one.segments.threads, 1) << c.name;
    const Outcome many = Run(input, c.ratio, c.threads, c.warmUp);
    ExpectSame(one, many, c.name);
    EXPECT_GT(many.segments.threads, 1) << c.name;
    EXPECT_LE(many.segments.threads, c.threads) << c.name;
    switch (c.guesses) {
      case Guesses::Any:
        break;
      case Guesses::Right:
        EXPECT_EQ(many.segments.missed, 0) << c.name;
        break;
      case Guesses::MeetLater:
        EXPECT_GT(many.segments.missed, 0) << c.name;
        EXPECT_LT(many.segments.wholly, many.segments.missed) << c.name;
        break;
      case Guesses::NeverMeet:
        EXPECT_GT(many.segments.wholly, 0) << c.name;
        break;
    }
  }
  // The table's first case against the model itself.
  SelectQualityMode(0);
  const auto samples = Samples(Kind::Music, 400001, 11);
  const Outcome many = Run(CanonicalWave(samples), 200, 4);
  EXPECT_TRUE(std::vector<uint8_t>(many.file.begin() + 44, many.file.end()) == ModelStretch(samples, 1000, 200));
}

// A stop asked for in any segment ends the file where a run on one thread
// ends it, with the same steps reported and the same buffers left.
TEST_F(TimeExpandSegmentsTest, UserBreakInSegmentsEndsWhereOneThreadEnds) {
  const auto input = CanonicalWave(Samples(Kind::Music, 200001, 5));
  // 200001 bytes at 200 %: 792 blocks; with 4 threads the second segment
  // starts at block 197, whose step is the 198th.
  for (int stopFrom : {1, 2, 150, 197, 198, 199, 500, 790, 791, 792}) {
    const Outcome one = Run(input, 200, 1, -1, stopFrom);
    const Outcome many = Run(input, 200, 4, 0, stopFrom);
    ExpectSame(one, many, "stop at step " + std::to_string(stopFrom));
    EXPECT_EQ(many.segments.threads, 4);
    // No disk space stays set aside past the end of a stopped run's file.
    EXPECT_LE(one.spaceBeyond, 65536) << "stop at step " << stopFrom;
    EXPECT_LE(many.spaceBeyond, 65536) << "stop at step " << stopFrom;
  }
}

TEST_F(TimeExpandSegmentsTest, FailedWritesFailTheRun) {
  const auto input = CanonicalWave(Samples(Kind::Music, 300001, 2));
  WriteFileBytes(Path("in.wav"), input);
  stretch::SetSegmentThreadsForTest(4);
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(TimeExpandFile(7, "/dev/full", Path("in.wav").c_str(), 200), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Can't write /dev/full!");
  }
  // The disk fills in a later segment: the file to replace stays as it was.
  const std::vector<uint8_t> old = CanonicalWave(MusicLike(3000, 1));
  WriteFileBytes(Path("out.wav"), old);
  const std::string in = Path("in.wav"), out = Path("out.wav");
  const int status = morvelo::test::RunWithFileSizeLimit(400000, [&] {
    return TimeExpandFile(7, out.c_str(), in.c_str(), 200);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(out), old);
}

}  // namespace
