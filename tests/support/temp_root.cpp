/*
 * Gives a test a folder, a headless screen and scripted message boxes, and puts the surroundings
 * back when it ends. SetUp changes state that belongs to the whole process, the current folder and
 * the message-box presenter, and TearDown restores both from what SetUp saved. The free functions
 * read and write small files, list a folder, and run code in a child process under a limit on file
 * size.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "morvelo/test_support.h"
#include "platform/display.h"
#include "platform/kernel.h"

namespace morvelo::test {

void TempRoot::SetUp() {
  std::random_device random;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The random number keeps apart runs of the same test that go on side by side.
  std::string name = std::string(info ? info->name() : "test") + "-" + std::to_string(random());
  for (char& c : name)
    if (c == '/') c = '_';
  dir = std::filesystem::temp_directory_path() / "morvelo-tests" / name;
  std::filesystem::create_directories(dir / "drive_c" / "WINDOWS" / "SYSTEM");
  platform::SetRootFolder(dir.string());
  // Relative names (the program's "UNTITLED.WAV", a bare help file) land in
  // the test's own folder, not in a folder tests running beside it share.
  previousFolder_ = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // Tests draw on a screen of their own; a program of windows with no
  // screen asked for would look for the desktop.
  platform::UseHeadlessDisplay();
  boxes = std::make_shared<platform::ScriptedMessageBoxPresenter>();
  previousBoxes_ = platform::SetMessageBoxPresenter(boxes);
}

void TempRoot::TearDown() {
  platform::SetMessageBoxPresenter(previousBoxes_);
  std::error_code ignored;
  // Leaves the folder before it is removed. Errors are ignored, so cleaning up does not fail a
  // test that passed.
  std::filesystem::current_path(previousFolder_, ignored);
  // A failed test keeps its folder for inspection.
  if (!HasFailure()) std::filesystem::remove_all(dir, ignored);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int RunWithFileSizeLimit(long bytes, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  // Only the child is limited; the parent's own files are not affected. The signal is ignored
  // because by default it would end the process, and the write would never get to return EFBIG.
  // The child leaves by _exit, which skips exit handlers and does not flush stream buffers copied
  // from the parent.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  // With the error code a folder that cannot be opened gives an empty list and no exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace morvelo::test
