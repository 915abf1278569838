// A second running copy of the program finds the first one's main window
// and brings it to the front, across processes.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>

#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"

namespace platform::user {
sockaddr_un OtherCopySocketAddress(socklen_t* length);  // the layer's own, in platform/user/core/wm.h
}

namespace {

using morvelo::test::GuiTest;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

class SecondCopyTest : public GuiTest {
 protected:
  // The second copy's wait status, the first copy serving it meanwhile
  // (about a millisecond a round).
  int ServeUntilEnded(pid_t child, int rounds) {
    int status = 0;
    for (int i = 0; i < rounds && waitpid(child, &status, WNOHANG) == 0; ++i) {
      RunFor(1);
      usleep(1000);
    }
    return status;
  }
};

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
  const int status = ServeUntilEnded(child, 5000);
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
  socklen_t length = 0;
  const sockaddr_un address = platform::user::OtherCopySocketAddress(&length);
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
  const int status = ServeUntilEnded(child, 8000);
  const auto waited = std::chrono::steady_clock::now() - start;
  for (int fd : silent) ::close(fd);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(waited, std::chrono::seconds(3)) << "answered only after the silent clients' time ran out";
}

// With a session runtime folder the copies meet on a socket file there, which
// only the user can reach; one left by a copy that ended is taken over.
TEST_F(SecondCopyTest, MeetInTheRuntimeFolderAndTakeOverAStaleSocket) {
  const char* kept = std::getenv("XDG_RUNTIME_DIR");
  const std::string keptValue = kept ? kept : "";
  // Short, as /run/user/N is: a socket path has room for 107 bytes.
  char runtime[] = "/tmp/xdg-run-XXXXXX";
  ASSERT_NE(mkdtemp(runtime), nullptr);
  setenv("XDG_RUNTIME_DIR", runtime, 1);
  socklen_t length = 0;
  const sockaddr_un address = platform::user::OtherCopySocketAddress(&length);
  ASSERT_NE(address.sun_path[0], 0) << "a file, not an abstract name";
  const std::filesystem::path file = address.sun_path;
  EXPECT_EQ(file.parent_path().parent_path(), runtime);
  // A socket file nobody listens on any more.
  std::filesystem::create_directories(file.parent_path());
  const int stale = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), length), 0);
  ::close(stale);

  RegisterPlainClass("MorveloAppl");
  ASSERT_NE(CreateWindow("MorveloAppl", "Morvelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0,
                         TestInstance(), nullptr),
            0);
  RunUntilIdle();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::ResetWindowManager();
    _exit(FindWindow("MorveloAppl", nullptr) ? 0 : 3);
  }
  const int status = ServeUntilEnded(child, 5000);
  if (kept) setenv("XDG_RUNTIME_DIR", keptValue.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::is_socket(file));
  std::filesystem::remove_all(runtime);
}

}  // namespace
