// The end of the host's session for a program of windows: SIGINT or
// SIGTERM, or the display gone. Every top-level window is asked and told
// as at the desktop's end of session, then closed, and the program's loop
// quits with 0, so it writes its settings and exits as it always does. A
// second signal within two seconds ends the program at once.
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "core/wm.h"
#include "platform/display.h"
#include "platform/user.h"

namespace platform::user {
namespace {

constexpr long kSecondSignalSeconds = 2;

std::atomic<bool> signalled{false};
int wakePipe[2] = {-1, -1};
volatile sig_atomic_t lastSignalSecond = 0;  // monotonic seconds of the last signal, 0 before any

long MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) + 1;  // never 0
}

// Only what is safe in a handler: the clock, a flag, a write.
void OnSignal(int number) {
  const long now = MonotonicSeconds();
  if (lastSignalSecond != 0 && now - lastSignalSecond <= kSecondSignalSeconds) {
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
  lastSignalSecond = static_cast<sig_atomic_t>(now);
  signalled = true;
  const int savedErrno = errno;  // the interrupted code may be about to read it
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

// Wakes the program's thread, which may be waiting for input for ever.
void WakeOnSignals() {
  for (;;) {
    char byte;
    const ssize_t n = read(wakePipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    CurrentDisplay().Wake();
  }
}

void EndSession() {
  static bool ended = false;
  if (ended) return;
  ended = true;
  std::vector<HWND> windows;
  for (HWND h : Desktop().children) {
    const Window* w = Find(h);
    if (w && !w->system && !w->remote && !w->destroying) windows.push_back(h);
  }
  for (HWND h : windows)
    if (IsWindow(h)) SendMessage(h, WM_QUERYENDSESSION, 0, 0);
  for (HWND h : windows)
    if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, TRUE, 0);
  for (HWND h : windows)
    if (IsWindow(h)) DestroyWindow(h);
  PostQuitMessage(0);
}

}  // namespace

void WatchHostSignals() {
  static bool watching = false;
  if (watching || pipe2(wakePipe, O_CLOEXEC) != 0) return;
  watching = true;
  std::thread(WakeOnSignals).detach();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void EndSessionIfAsked() {
  if (signalled.exchange(false) || Host().Lost()) EndSession();
}

}  // namespace platform::user
