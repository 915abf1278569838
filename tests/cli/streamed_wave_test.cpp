// A sound read while an engine works on it, and saved while its end is
// still being made. The samples are in when awaited, whatever the steps;
// whatever the pieces and however far the writing thread falls behind, the
// file is the save after the change, with the same boxes; a write that
// fails keeps the old file.
#include "streamed_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "cli_fixture.h"
#include "platform/msgbox.h"

namespace {

using namespace clitest;
using cli::StreamingLoad;
using cli::StreamingSave;

class StreamedWaveTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    previous_ = platform::SetMessageBoxPresenter(boxes);
  }
  void TearDown() override {
    ReleaseWave(&CurrentWave);
    platform::SetMessageBoxPresenter(previous_);
    CliTest::TearDown();
  }
  // Loads `count` samples of a tune as the current wave.
  void Hold(size_t count) {
    WriteFileBytes(Path("in.wav"), Wave(Tune(count), 1, 22050, 8));
    ASSERT_EQ(LoadWaveFile(Path("in.wav").c_str(), &CurrentWave), 1);
    boxes->Clear();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes->Calls()) texts.push_back(box.text);
    return texts;
  }

  std::shared_ptr<platform::ScriptedMessageBoxPresenter> boxes =
      std::make_shared<platform::ScriptedMessageBoxPresenter>();

 private:
  std::shared_ptr<platform::MessageBoxPresenter> previous_;
};

// The samples come in whatever the steps the engine waits for; a file
// shorter than its samples leaves zeros and says it failed.
TEST_F(StreamedWaveTest, SamplesAreInWhenAwaitedInAnySteps) {
  const std::vector<uint8_t> tune = Tune(700001);
  const std::vector<uint8_t> file = Wave(tune, 1, 22050, 8);
  WriteFileBytes(Path("in.wav"), file);
  const std::vector<std::vector<DWORD>> layouts = {
      {},
      {1, 2, 9, 513, 131071, 131072, 131073, 700000, 700001},
      {700001},
      {5000, 4000, 300000, 1000000},  // a count that goes back, one past the end
  };
  for (const auto& steps : layouts) {
    SCOPED_TRACE(testing::PrintToString(steps));
    std::vector<uint8_t> samples(tune.size(), 0xEE);
    StreamingLoad load(Path("in.wav"), 44, samples.data(), static_cast<DWORD>(samples.size()));
    for (const DWORD step : steps) {
      load.Await(step);
      const size_t in = std::min<size_t>(step, tune.size());
      ASSERT_TRUE(std::equal(samples.begin(), samples.begin() + static_cast<long>(in), tune.begin()));
    }
    EXPECT_TRUE(load.Complete());
    EXPECT_EQ(samples, tune);
  }

  // The data runs 1000 bytes past the file's end: the rest reads as zeros.
  std::vector<uint8_t> samples(tune.size() + 1000, 0xEE);
  StreamingLoad load(Path("in.wav"), 44, samples.data(), static_cast<DWORD>(samples.size()));
  load.Await(static_cast<DWORD>(samples.size()));
  EXPECT_FALSE(load.Complete());
  EXPECT_TRUE(std::equal(tune.begin(), tune.end(), samples.begin()));
  EXPECT_EQ(std::vector<uint8_t>(samples.begin() + static_cast<long>(tune.size()), samples.end()),
            std::vector<uint8_t>(1000, 0));

  // No file at all.
  std::vector<uint8_t> none(100, 0xEE);
  StreamingLoad missing(Path("gone.wav"), 44, none.data(), 100);
  EXPECT_FALSE(missing.Complete());
  EXPECT_EQ(none, std::vector<uint8_t>(100, 0));
}

// The change: every byte turned over, piece by piece. Bytes not yet final
// hold a wrong value first, which a write of them would show.
TEST_F(StreamedWaveTest, PiecesInAnyStepsGiveTheSaveAfterTheChange) {
  constexpr size_t kCount = 1500000;
  struct Case {
    std::vector<DWORD> steps;  // the counts told final, in order
    bool pause;                // a pause after each, so the writer keeps up
  };
  const Case cases[] = {
      {{}, false},  // told nothing: all of it is written by Finish
      {{1, 7, 4093, 262143, 262144, 262145, 800001, 1499999}, true},
      {{300000, 300001, 1100000, kCount}, false},
      {{100, 600000, 601000, 602000, 603000, 1400000, kCount}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.steps));
    Hold(kCount);
    std::vector<uint8_t> expected(CurrentWave.samples, CurrentWave.samples + kCount);
    for (auto& b : expected) b = static_cast<uint8_t>(~b);
    const std::string out = Path("out.wav");
    {
      StreamingSave save(out, CurrentWave);
      EXPECT_TRUE(boxes->Calls().empty()) << "the writer's boxes wait for the finish";
      DWORD done = 0;
      for (const DWORD step : c.steps) {
        for (DWORD i = done; i < step; ++i) CurrentWave.samples[i] = expected[i];
        for (DWORD i = step; i < std::min<DWORD>(step + 5000, kCount); ++i) CurrentWave.samples[i] = 0x55;
        save.Finished(step);
        done = step;
        if (c.pause) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      for (DWORD i = done; i < kCount; ++i) CurrentWave.samples[i] = expected[i];
      ASSERT_EQ(save.Finish(), 1);
    }
    EXPECT_EQ(ReadFileBytes(out), Wave(expected, 1, 22050, 8));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{out});
    ReleaseWave(&CurrentWave);
  }
}

// A change that makes nothing to save: no file, nothing said.
TEST_F(StreamedWaveTest, AnAbandonedSaveLeavesNoFileAndSaysNothing) {
  Hold(400000);
  WriteFileBytes(Path("old.wav"), Wave(Tune(100), 1, 22050, 8));
  const auto old = ReadFileBytes(Path("old.wav"));
  {
    StreamingSave save(Path("old.wav"), CurrentWave);
    save.Finished(300000);
    save.Abandon();
  }
  EXPECT_EQ(ReadFileBytes(Path("old.wav")), old);
  EXPECT_TRUE(boxes->Calls().empty());
  EXPECT_EQ(morvelo::test::FolderNames(dir.string()), (std::vector<std::string>{"drive_c", "in.wav", "old.wav"}));
}

// The disk fills while the thread writes: Finish says so as the save after
// the change would, and the file it was to replace stays whole.
TEST_F(StreamedWaveTest, AWriteThatFailsKeepsTheOldFile) {
  Hold(1000000);
  WriteFileBytes(Path("old.wav"), Wave(Tune(100), 1, 22050, 8));
  const auto old = ReadFileBytes(Path("old.wav"));
  for (const bool waitForTheThread : {true, false}) {
    SCOPED_TRACE(waitForTheThread);
    const int seen = morvelo::test::RunWithFileSizeLimit(300000, [&] {
      StreamingSave save(Path("old.wav"), CurrentWave);
      save.Finished(900000);
      if (waitForTheThread) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const bool failed = save.Finish() == 0;
      const bool said = BoxTexts() == std::vector<std::string>{Path("old.wav"), "Cannot write output WAVE file"};
      return (failed ? 1 : 0) | (said ? 2 : 0);
    });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(ReadFileBytes(Path("old.wav")), old);
    EXPECT_EQ(morvelo::test::FolderNames(dir.string()), (std::vector<std::string>{"drive_c", "in.wav", "old.wav"}));
  }
}

}  // namespace
