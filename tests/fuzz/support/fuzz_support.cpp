/*
 * Prepares one temporary root folder per process for the fuzzers and writes their inputs into it.
 * The first call of Root, direct or through WriteInput, creates the folder, writes its settings
 * and points the platform at it; later calls only return the path.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/kernel.h"
#include "platform/msgbox.h"

namespace morvelo::fuzz {
namespace {

// Answers at once with the box's default button, so no run waits for a user.
class SilentBoxes : public platform::MessageBoxPresenter {
 public:
  int Present(const platform::MessageBoxCall& call) override { return platform::MessageBoxDefaultAnswer(call.type); }
};

void RemoveRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(Root(), ignored);
}

}  // namespace

const std::string& Root() {
  static const std::string root = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "morvelo-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so folder then holds the real name.
    if (!::mkdtemp(folder.data())) std::abort();
    std::filesystem::create_directories(std::filesystem::path(folder) / "drive_c" / "WINDOWS" / "SYSTEM");
    // No window and no sound device: a parser's run must not wait for either.
    if (std::FILE* ini = std::fopen((folder + "/PLATFORM.INI").c_str(), "wb")) {
      std::fputs("[display]\nbackend=headless\n[audio]\ndevice=null\n[cdrom]\nsource=none\n", ini);
      std::fclose(ini);
    }
    platform::SetRootFolder(folder);
    platform::SetMessageBoxPresenter(std::make_shared<SilentBoxes>());
    return folder;
  }();
  // Registered after root is built, so at exit the handler runs before that string is destroyed.
  static const bool cleanup = std::atexit(RemoveRoot) == 0;
  (void)cleanup;
  return root;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Root() + "/" + name;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  // Empty input skips the write and leaves an empty file.
  if (size && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  return path;
}

}  // namespace morvelo::fuzz
