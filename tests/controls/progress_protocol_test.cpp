#include <gtest/gtest.h>

#include <vector>

#include "velkat10/progress.h"

namespace {

struct Recorder : velkat10::ProgressReporter {
  LONG Begin(HWND, LPCSTR, LPCSTR) override {
    ++begins;
    return 0;
  }
  bool Step(LONG done, LONG total) override {
    steps.emplace_back(done, total);
    return !stopAtStep || static_cast<int>(steps.size()) < stopAtStep;
  }
  void End() override { ++ends; }
  int begins = 0, ends = 0, stopAtStep = 0;
  std::vector<std::pair<LONG, LONG>> steps;
};

class ProgressProtocol : public testing::Test {
 protected:
  void SetUp() override { previous = velkat10::SetProgressReporter(recorder); }
  void TearDown() override { velkat10::SetProgressReporter(previous); }
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<velkat10::ProgressReporter> previous;
};

TEST_F(ProgressProtocol, ZeroTotalIsAStopWithoutReaching) {
  INITSLIDER(0, "Work", "text");
  EXPECT_EQ(NEXTSLIDE(0, 0), 0);
  EXPECT_TRUE(recorder->steps.empty());
  EXPECT_EQ(NEXTSLIDE(50, 100), 1);
  EXITSLIDER();
  EXPECT_EQ(recorder->begins, 1);
  EXPECT_EQ(recorder->ends, 1);
}

TEST_F(ProgressProtocol, StopSticksUntilTheNextRun) {
  recorder->stopAtStep = 2;
  INITSLIDER(0, nullptr, "text");
  EXPECT_EQ(NEXTSLIDE(1, 10), 1);
  EXPECT_EQ(NEXTSLIDE(2, 10), 0);
  EXPECT_EQ(NEXTSLIDE(3, 10), 0);
  EXPECT_EQ(recorder->steps.size(), 2u);  // a stopped run asks the reporter no more
  EXITSLIDER();
  recorder->stopAtStep = 0;
  INITSLIDER(0, nullptr, "again");
  EXPECT_EQ(NEXTSLIDE(1, 10), 1);
  velkat10::RequestProgressStop();
  EXPECT_EQ(NEXTSLIDE(2, 10), 0);
  EXITSLIDER();
}

TEST(ProgressProtocolUnbound, RunsSilentlyAndNeverStops) {
  auto previous = velkat10::SetProgressReporter(nullptr);
  INITSLIDER(0, nullptr, "text");
  EXPECT_EQ(NEXTSLIDE(-5, 100), 1);  // done outside the range is allowed
  EXITSLIDER();
  velkat10::SetProgressReporter(previous);
}

}  // namespace
