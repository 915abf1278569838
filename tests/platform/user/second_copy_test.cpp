// A second running copy of the program finds the first one's main window
// and brings it to the front, across processes.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"

namespace platform::user {
std::string OtherCopySocketName();  // the layer's own, in platform/user/wm.h
}

namespace {

using morvelo::test::GuiTest;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

class SecondCopyTest : public GuiTest {};

TEST_F(SecondCopyTest, FindsAndRaisesTheFirstCopysWindow) {
  RegisterPlainClass("MorveloAppl");
  RegisterPlainClass("Other");
  const HWND main = CreateWindow("MorveloAppl", "Morvelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0,
                                 TestInstance(), nullptr);
  const HWND other = CreateWindow("Other", "In front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, 0,
                                  TestInstance(), nullptr);
  RunUntilIdle();
  ASSERT_EQ(GetTopWindow(0), other);
  RECT before;
  GetWindowRect(main, &before);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second copy: no windows of its own yet.
    platform::ResetWindowManager();
    if (FindWindow("Nothing", nullptr)) _exit(2);
    const HWND first = FindWindow("MorveloAppl", nullptr);
    if (!first || !IsWindow(first)) _exit(3);
    if (!SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE)) _exit(4);
    _exit(0);
  }
  int status = 0;
  for (int i = 0; i < 5000 && waitpid(child, &status, WNOHANG) == 0; ++i) {
    RunFor(1);
    usleep(1000);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  RunUntilIdle();
  EXPECT_EQ(GetTopWindow(0), main);
  EXPECT_EQ(GetActiveWindow(), main);
  RECT after;
  GetWindowRect(main, &after);
  EXPECT_TRUE(EqualRect(&before, &after)) << "neither moved nor sized";
}

// Clients that connect and say nothing hold up no other copy: the second
// copy's request is answered at once, not after their time runs out.
TEST_F(SecondCopyTest, SilentClientsDoNotHoldUpOthers) {
  RegisterPlainClass("MorveloAppl");
  const HWND main = CreateWindow("MorveloAppl", "Morvelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0,
                                 TestInstance(), nullptr);
  ASSERT_NE(main, 0);
  RunUntilIdle();
  const std::string name = platform::user::OtherCopySocketName();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  std::vector<int> silent;
  for (int i = 0; i < 2; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
    silent.push_back(fd);
  }

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::ResetWindowManager();
    _exit(FindWindow("MorveloAppl", nullptr) ? 0 : 3);
  }
  int status = 0;
  for (int i = 0; i < 8000 && waitpid(child, &status, WNOHANG) == 0; ++i) {
    RunFor(1);
    usleep(1000);
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  for (int fd : silent) ::close(fd);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(waited, std::chrono::seconds(3)) << "answered only after the silent clients' time ran out";
}

}  // namespace
