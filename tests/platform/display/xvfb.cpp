/*
 * Finds programs on PATH, runs them as child processes with a time limit, and keeps an X server
 * running in the background. Both ways of starting a child prepare the argument array before fork,
 * replace the child through Exec, and read a pipe in the parent until the data ends or a deadline
 * passes. RunProgram reaps its child before it returns, whereas Start keeps the process id for
 * Stop, which ends and reaps the server.
 */
#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace display_test {
namespace {

// The result borrows the characters of args, which must stay alive and unchanged until exec. It is
// built before fork because allocating memory is not async-signal-safe. The closing null is what
// execv needs to find the end.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// In the child after fork: only async-signal-safe calls until exec.
[[noreturn]] void Exec(const std::vector<char*>& argv, int outFd) {
  const int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, STDIN_FILENO);
  dup2(outFd >= 0 ? outFd : devNull, STDOUT_FILENO);
  dup2(devNull, STDERR_FILENO);
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // parent.
  _exit(127);
}

// Polls every 5 ms. At the deadline it kills the child and still waits for it, so no zombie
// remains; the result is then false, as it is when waitpid fails.
bool WaitForExit(pid_t pid, int seconds, int* status) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid) return true;
    if (done < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
  return false;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    // Without another colon find returns npos, which min turns into the length. For
    // "/usr/bin:/bin" the parts are 0 to 8 and 9 to 13, and then start = 14 ends the loop.
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
    // An empty PATH entry leaves a bare name without a parent path; it is skipped, so the current
    // directory is not searched.
    if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

bool RunProgram(const std::vector<std::string>& args, std::string* output, int seconds) {
  if (args.empty()) return false;
  std::vector<std::string> resolved = args;
  resolved[0] = FindProgram(args[0]);
  if (resolved[0].empty()) return false;
  const auto argv = Argv(resolved);
  int out[2];
  if (pipe(out) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  if (pid == 0) {
    close(out[0]);
    Exec(argv, out[1]);
  }
  // The parent must give up its own write end, or read would never report the end of the output.
  close(out[1]);
  std::string text;
  char buffer[4096];
  pollfd readable{out[0], POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The short poll lets the deadline be checked again even when the program prints nothing.
  while (std::chrono::steady_clock::now() < until && poll(&readable, 1, 100) >= 0) {
    if (!(readable.revents & (POLLIN | POLLHUP))) continue;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  const bool exited = WaitForExit(pid, 5, &status);
  if (output) *output = text;
  return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Xvfb::Start(int width, int height) {
  const std::string program = FindProgram("Xvfb");
  if (program.empty()) return "Xvfb is not installed";
  int ready[2];
  // These descriptors stay open across exec, which lets the server write to the number passed with
  // -displayfd.
  if (pipe(ready) != 0) return "no pipe";
  // -displayfd: the server picks a free display number and writes it to us.
  const std::vector<std::string> args = {program, "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                         std::to_string(width) + "x" + std::to_string(height) + "x24",
                                         "-nolisten", "tcp", "-noreset"};
  const auto argv = Argv(args);
  pid_ = fork();
  if (pid_ < 0) return "cannot fork";
  if (pid_ == 0) {
    close(ready[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test killed half-way leaves no server behind
    Exec(argv, -1);
  }
  close(ready[1]);
  std::string number;
  pollfd readable{ready[0], POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // A complete line is needed, since a number cut short would name another display. If the server
  // exits early, read returns 0 and the loop ends.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    if (poll(&readable, 1, 100) <= 0) continue;
    char c;
    if (read(ready[0], &c, 1) != 1) break;
    number += c;
  }
  close(ready[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    Stop();
    return "Xvfb did not start";
  }
  name_ = ":" + number;
  return {};
}

void Xvfb::Stop() {
  // Makes repeated calls harmless, and keeps kill from getting 0 or -1, which would signal a whole
  // process group or every process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  WaitForExit(pid_, 5, &status);
  pid_ = -1;
}

}  // namespace display_test
