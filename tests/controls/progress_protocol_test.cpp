/*
 * Tests the INITSLIDER, NEXTSLIDE, EXITSLIDER sequence with a recorder in place of a window. The
 * reporter is shared by the whole process, so the tests keep the one they replace and put it back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "morvelo/progress_recorder.h"
#include "velkat10/progress.h"

namespace {

class ProgressProtocol : public testing::Test {
 protected:
  void SetUp() override { previous = velkat10::SetProgressReporter(recorder); }
  void TearDown() override { velkat10::SetProgressReporter(previous); }
  std::shared_ptr<morvelo::test::ProgressRecorder> recorder = std::make_shared<morvelo::test::ProgressRecorder>();
  std::shared_ptr<velkat10::ProgressReporter> previous;
};

TEST_F(ProgressProtocol, ZeroTotalIsAStopWithoutReaching) {
  INITSLIDER(0, "Work", "text");
  // A zero total answers 0 without asking the recorder, and this does not stick: the next call
  // with a real total goes on.
  EXPECT_EQ(NEXTSLIDE(0, 0), 0);
  EXPECT_TRUE(recorder->steps.empty());
  EXPECT_EQ(NEXTSLIDE(50, 100), 1);
  EXITSLIDER();
  EXPECT_EQ(recorder->begins.size(), 1u);
  EXPECT_EQ(recorder->ends, 1);
}

TEST_F(ProgressProtocol, StopSticksUntilTheNextRun) {
  recorder->stopFromStep = 2;
  INITSLIDER(0, nullptr, "text");
  EXPECT_EQ(NEXTSLIDE(1, 10), 1);
  EXPECT_EQ(NEXTSLIDE(2, 10), 0);
  EXPECT_EQ(NEXTSLIDE(3, 10), 0);
  EXPECT_EQ(recorder->steps.size(), 2u);  // a stopped run asks the reporter no more
  EXITSLIDER();
  recorder->stopFromStep = 0;
  INITSLIDER(0, nullptr, "again");
  EXPECT_EQ(NEXTSLIDE(1, 10), 1);
  // A stop requested from outside takes effect at the next step, even though the recorder would
  // now let the run continue.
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
