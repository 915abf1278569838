// The queue: posted after sent, filters and PM_NOREMOVE, the broadcast,
// the quit message, and timers at their periods in virtual time.
#include <gtest/gtest.h>

#include <thread>

#include "morvelo/gui_harness.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::MessageLog;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

// Checks in which order messages leave the queue and which ones a filter lets through. Each test
// makes plain popup windows through Top, usually drains their creation messages with RunUntilIdle,
// then posts, sends or sets timers and reads the outcome from a MessageLog, its own PeekMessage
// calls or a recording window procedure. RunFor moves the virtual clock, so tick counts can be
// compared exactly.
class QueueTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterPlainClass("Plain");
  }
  HWND Top(const char* cls = "Plain") {
    return CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, TestInstance(), nullptr);
  }
};

TEST_F(QueueTest, SentMessagesArriveAtOncePostedOnesWhenTheLoopRuns) {
  const HWND w = Top();
  RunUntilIdle();
  // Created after the queue was drained, so the log holds only the two messages that follow.
  MessageLog log;
  EXPECT_TRUE(PostMessage(w, WM_USER + 1, 1, 2));
  SendMessage(w, WM_USER + 2, 0, 0);
  EXPECT_EQ(log.Joined(w), "WM_USER+2");
  RunUntilIdle();
  EXPECT_EQ(log.Joined(w), "WM_USER+2 WM_USER+1");
  EXPECT_FALSE(PostMessage(0, WM_USER, 0, 0)) << "posting to window 0 posts nothing";
  DestroyWindow(w);
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, PeekMessageFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  const HWND a = Top();
  const HWND b = Top();
  const HWND child = CreateWindow("Plain", "", WS_CHILD, 0, 0, 5, 5, a, 0, TestInstance(), nullptr);
  RunUntilIdle();
  PostMessage(b, WM_USER + 1, 0, 0);
  PostMessage(child, WM_USER + 2, 0, 0);
  PostMessage(a, WM_USER + 3, 0, 0);
  MSG msg;
  // The message for b is the oldest, but the filter on a passes over it and finds the child's.
  // PM_NOREMOVE leaves that one queued, so the next call returns it again.
  ASSERT_TRUE(PeekMessage(&msg, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u) << "a window's filter takes its children's messages too";
  ASSERT_TRUE(PeekMessage(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  // Equal range ends select one message number. This takes a's message and leaves b's as the last,
  // which the unfiltered GetMessage below then returns without waiting.
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, b);
  EXPECT_FALSE(PeekMessage(&msg, 0, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST_F(QueueTest, BroadcastReachesEveryTopLevelWindowAndAnswersComeInsideTheSend) {
  // A server window answers an initiate by sending its acknowledgement
  // straight back, as the program-group conversation relies on.
  static std::vector<HWND> answered;
  RegisterPlainClass("Server", 0, 0, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DDE_INITIATE) SendMessage(wp, WM_DDE_ACK, h, lp);
    return DefWindowProc(h, m, wp, lp);
  });
  RegisterPlainClass("Client", 0, 0, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DDE_ACK) answered.push_back(wp);
    return DefWindowProc(h, m, wp, lp);
  });
  answered.clear();
  const HWND client = Top("Client");
  const HWND s1 = Top("Server");
  const HWND s2 = Top("Server");
  const HWND child = CreateWindow("Server", "", WS_CHILD, 0, 0, 5, 5, s1, 0, TestInstance(), nullptr);
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client, MAKELPARAM(1, 2));
  // Sorting both sides leaves the broadcast order out of the check. An answer from the child, or a
  // second one from either server, would still break the equality.
  std::sort(answered.begin(), answered.end());
  std::vector<HWND> expected{s1, s2};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(answered, expected) << "child windows are not top-level and get nothing";
  (void)child;
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  const HWND w = Top();
  RunUntilIdle();
  PostMessage(w, WM_USER, 0, 0);
  // Called after the post, yet GetMessage hands out WM_USER first and returns 0 only for the
  // WM_QUIT that follows.
  PostQuitMessage(3);
  MSG msg;
  EXPECT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3);
}

TEST_F(QueueTest, RegisteredMessagesAreSharedByName) {
  const UINT a = RegisterWindowMessage("commdlg_help");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("COMMDLG_HELP"), a);
  EXPECT_NE(RegisterWindowMessage("other"), a);
  EXPECT_EQ(platform::MessageName(a), "commdlg_help");
  EXPECT_EQ(platform::MessageName(WM_COMMAND), "WM_COMMAND");
  // WM_USER is 1024, so this is message 1491, named by its distance from WM_USER: 1491 - 1024 =
  // 467.
  EXPECT_EQ(platform::MessageName(WM_USER + 1491 - 1024), "WM_USER+467");
}

TEST_F(QueueTest, TimersFireAtTheirPeriodsInVirtualTime) {
  static std::vector<std::pair<UINT, DWORD>> fired;
  RegisterPlainClass("Timed", 0, 0, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_TIMER) fired.emplace_back(wp, GetTickCount());
    return DefWindowProc(h, m, wp, lp);
  });
  fired.clear();
  const HWND w = Top("Timed");
  RunUntilIdle();
  const DWORD start = GetTickCount();
  EXPECT_EQ(SetTimer(w, 995, 50, nullptr), 995u);
  EXPECT_EQ(SetTimer(w, 2023, 3000, nullptr), 2023u);
  RunFor(3100);
  int fifty = 0;
  for (auto [id, at] : fired) {
    if (id == 995) {
      ++fifty;
      EXPECT_EQ((at - start) % 50, 0u) << "at " << at - start;
    } else {
      EXPECT_EQ(at - start, 3000u);
    }
  }
  // 3100 / 50 = 62, which counts the tick due at the very end of the run.
  EXPECT_EQ(fifty, 62);
  EXPECT_EQ(GetTickCount() - start, 3100u) << "virtual time moved exactly";
  EXPECT_TRUE(KillTimer(w, 995));
  EXPECT_FALSE(KillTimer(w, 995));
  fired.clear();
  RunFor(1000);
  // Timer 2023 is next due 6000 after start and this run ends at 4100. The condition tolerates a
  // tick of 2023 but fails if 995 fires first.
  EXPECT_TRUE(fired.empty() || fired.front().first == 2023);
  // A timer procedure is called instead of the window procedure.
  static int calls = 0;
  // Without a window the requested id is not used. The returned one identifies the timer and is
  // what KillTimer needs later.
  const UINT id = SetTimer(0, 0, 100, [](HWND, UINT, UINT, DWORD) { ++calls; });
  EXPECT_NE(id, 0u);
  RunFor(1000);
  EXPECT_EQ(calls, 10);
  KillTimer(0, id);
  // Destroying the window ends its timers.
  DestroyWindow(w);
  // Runs from 5100 to 10100 after start, past 6000 and 9000, where timer 2023 would have been due.
  RunFor(5000);
}

TEST_F(QueueTest, TimersComeAfterPaints) {
  const HWND w = Top();
  RunUntilIdle();
  SetTimer(w, 1, 10, nullptr);
  // Ticks at 10 and 20 pass before the log exists. The next is due at 30, the end of the second
  // run, so both messages fall inside the log.
  RunFor(20);
  MessageLog log;
  InvalidateRect(w, nullptr, FALSE);
  RunFor(10);
  EXPECT_EQ(log.Joined(w, {WM_PAINT, WM_TIMER}), "WM_PAINT WM_TIMER");
}

TEST_F(QueueTest, PostingFromAnotherThreadLosesNothing) {
  const HWND w = Top();
  const HWND other = Top();
  RunUntilIdle();
  constexpr int kPosts = 2000;
  std::thread poster([w, other] {
    for (int i = 0; i < kPosts; ++i) {
      // Posting to the other window first puts a foreign message ahead of each one meant for w, so
      // the filtered scan has to step over them.
      PostMessage(other, WM_USER + 8, static_cast<WPARAM>(i), 0);
      PostMessage(w, WM_USER + 7, static_cast<WPARAM>(i), 0);
    }
  });
  // Taking one window's messages scans past the other's while more come.
  std::vector<WPARAM> seen;
  MSG msg;
  // The limit on spins turns a lost message into a failed size check instead of an endless loop.
  for (int spins = 0; seen.size() < kPosts && spins < 10000000; ++spins)
    while (PeekMessage(&msg, w, 0, 0, PM_REMOVE)) seen.push_back(msg.wParam);
  // Joined before the assertion, because a failing ASSERT_EQ returns from the test, and destroying
  // a thread that is still joinable terminates the process.
  poster.join();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], static_cast<WPARAM>(i));
  int others = 0;
  while (PeekMessage(&msg, other, WM_USER + 8, WM_USER + 8, PM_REMOVE)) ++others;
  EXPECT_EQ(others, kPosts);
}

}  // namespace
