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
  std::filesystem::current_path(previousFolder_, ignored);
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

}  // namespace morvelo::test
