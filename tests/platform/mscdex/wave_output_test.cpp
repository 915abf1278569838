// An image's audio through the wave output device (the null device, in
// virtual time): every frame of the play is read once, in order, and a
// stop ends the reading at once.
#include <vector>

#include "morvelo/gui_harness.h"
#include "platform/mmsystem.h"
#include "platform/mscdex.h"

namespace {

namespace mscdex = platform::mscdex;

class CdWaveOutput : public morvelo::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    platform::wave::ChooseOutput(platform::wave::Output::Null);
    mscdex::UseWaveOutput();
    output = mscdex::SetAudioOutput(nullptr);
    mscdex::SetClock(nullptr);
  }
  void TearDown() override {
    output.reset();
    platform::wave::ChooseOutput(platform::wave::Output::Settings);
    GuiTest::TearDown();
  }
  mscdex::FrameReader Reader() {
    return [this](int32_t sector, std::span<BYTE> out) {
      reads.emplace_back(sector, static_cast<int32_t>(out.size() / 2352));
      return sector < readableEnd;
    };
  }
  // The sectors read, joined into one run when they follow each other.
  std::pair<int32_t, int32_t> Covered() const {
    if (reads.empty()) return {0, 0};
    int32_t end = reads.front().first;
    for (const auto& [sector, frames] : reads) {
      EXPECT_EQ(sector, end) << "reads out of order or repeated";
      end = sector + frames;
    }
    return {reads.front().first, end};
  }

  std::shared_ptr<mscdex::AudioOutput> output;
  std::vector<std::pair<int32_t, int32_t>> reads;
  int32_t readableEnd = 1 << 30;
};

TEST_F(CdWaveOutput, PlaysEveryFrameOnceAndInOrder) {
  ASSERT_TRUE(output->Start(Reader(), 150, 200));  // 2.7 s
  RunFor(500);
  const auto early = Covered();
  EXPECT_EQ(early.first, 150);
  EXPECT_LT(early.second, 350) << "only about a second is queued ahead";
  RunFor(4000);
  EXPECT_EQ(Covered(), std::make_pair(150, 350));
}

TEST_F(CdWaveOutput, StopEndsTheReadingAndTheEndOfTheDiscEndsThePlay) {
  ASSERT_TRUE(output->Start(Reader(), 0, 750));
  RunFor(300);
  output->Stop();
  const size_t afterStop = reads.size();
  RunFor(2000);
  EXPECT_EQ(reads.size(), afterStop);

  reads.clear();
  readableEnd = 40;  // the frames stop coming: what is queued plays out
  ASSERT_TRUE(output->Start(Reader(), 0, 750));
  RunFor(3000);
  EXPECT_LE(Covered().second, 60);
  output->Stop();  // harmless when nothing plays
}

}  // namespace
