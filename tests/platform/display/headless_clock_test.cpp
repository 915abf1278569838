// The headless clock is virtual: waiting moves it at once to the deadline
// or to the next scripted event, whichever is first.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "event_log.h"
#include "platform/display.h"

namespace {

using platform::HeadlessDisplay;
using platform::kWaitForever;

struct WaitCase {
  const char* name;
  uint32_t startAt;                // the clock is moved here first
  std::vector<uint32_t> clicksAt;  // scripted events
  uint32_t deadline;
  uint32_t nowAfter;
  bool eventDue;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTest, ClockLandsOnDeadlineOrNextEvent) {
  const WaitCase& c = GetParam();
  HeadlessDisplay display(64, 64);
  display.Wait(c.startAt);
  ASSERT_EQ(display.Now(), c.startAt);
  for (uint32_t t : c.clicksAt) display.At(t).Click(5, 5);
  display.Wait(c.deadline);
  EXPECT_EQ(display.Now(), c.nowAfter);
  EXPECT_EQ(display.PollEvent().has_value(), c.eventDue);
}

INSTANTIATE_TEST_SUITE_P(
    Headless, WaitTest,
    ::testing::Values(WaitCase{"NothingScripted", 0, {}, 7000, 7000, false},
                      WaitCase{"EventBeforeDeadline", 0, {300}, 5000, 300, true},
                      WaitCase{"EventAfterDeadline", 0, {9000}, 5000, 5000, false},
                      WaitCase{"EventAtDeadline", 0, {5000}, 5000, 5000, true},
                      WaitCase{"DeadlinePassed", 1000, {}, 500, 1000, false},
                      WaitCase{"EventAlreadyDue", 1000, {200}, 4000, 1000, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HeadlessClock, EventsAreNotHandedOutBeforeTheirTime) {
  HeadlessDisplay display(64, 64);
  display.At(250).Click(1, 2);
  EXPECT_FALSE(display.PollEvent().has_value());
  display.Wait(249);
  EXPECT_FALSE(display.PollEvent().has_value());
  display.Wait(kWaitForever);
  EXPECT_EQ(display.Now(), 250u);
  auto event = display.PollEvent();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->time, 250u);
}

// A program's loop with a 50 ms timer over seven seconds, a click on the
// way: every tick lands on its period and the click at its own time.
TEST(HeadlessClock, TimerLoopRunsSevenSecondsOfVirtualTime) {
  HeadlessDisplay display(64, 64);
  display.At(1234).Click(7, 8);
  uint32_t nextTick = 50;
  int ticks = 0;
  std::vector<uint32_t> clickTimes;
  while (display.Now() < 7000) {
    display.Wait(nextTick);
    while (auto e = display.PollEvent()) {
      EXPECT_EQ(e->time, display.Now());
      clickTimes.push_back(e->time);
    }
    if (display.Now() >= nextTick) {
      EXPECT_EQ(display.Now(), nextTick);
      ++ticks;
      nextTick += 50;
    }
  }
  EXPECT_EQ(ticks, 140);
  EXPECT_EQ(display.Now(), 7000u);
  EXPECT_EQ(clickTimes, (std::vector<uint32_t>{1234, 1234, 1234}));  // move, down, up
}

TEST(HeadlessClock, WakeFromAnotherThreadEndsAForeverWait) {
  HeadlessDisplay display(64, 64);
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    display.Wake();
  });
  display.Wait(kWaitForever);
  waker.join();
  EXPECT_EQ(display.Now(), 0u);
}

TEST(HeadlessClock, WakeBeforeWaitIsKeptForOneWait) {
  HeadlessDisplay display(64, 64);
  display.Wake();
  display.Wait(1000);
  EXPECT_EQ(display.Now(), 0u);  // returned at once
  display.Wait(1000);
  EXPECT_EQ(display.Now(), 1000u);  // the wake was used up
}

TEST(HeadlessClock, ScriptEndingCanQuitTheRun) {
  HeadlessDisplay display(64, 64);
  display.QuitWhenScriptEnds(true);
  display.At(40).Key(VK_ESCAPE);
  display.Wait(kWaitForever);
  EXPECT_EQ(display_test::Drain(display), (std::vector<std::string>{"keydown VK_ESCAPE", "char 1B", "keyup VK_ESCAPE"}));
  display.Wait(kWaitForever);
  EXPECT_EQ(display_test::Drain(display), (std::vector<std::string>{"quit"}));
  EXPECT_EQ(display.Now(), 40u);
}

}  // namespace
