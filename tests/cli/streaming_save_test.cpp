// Saving a sound while its end is still being made: whatever the pieces
// and however far the writing thread falls behind, the file is the save
// after the change, with the same boxes; a write that fails keeps the old
// file.
#include "streaming_save.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "cli_fixture.h"
#include "platform/msgbox.h"

namespace {

using namespace clitest;
using cli::StreamingSave;

class StreamingSaveTest : public CliTest {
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

// The change: every byte turned over, piece by piece. Bytes not yet final
// hold a wrong value first, which a write of them would show.
TEST_F(StreamingSaveTest, PiecesInAnyStepsGiveTheSaveAfterTheChange) {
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
TEST_F(StreamingSaveTest, AnAbandonedSaveLeavesNoFileAndSaysNothing) {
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
TEST_F(StreamingSaveTest, AWriteThatFailsKeepsTheOldFile) {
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
