// Shared test fixtures: a fresh root folder for the layer, the scripted
// message-box presenter, and helpers for small files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/msgbox.h"

namespace morvelo::test {

// Points the layer at a new temporary root folder (drive_c/WINDOWS inside)
// and binds a scripted message-box presenter for the test's duration.
class TempRoot : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A host path inside the temporary folder.
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  const std::vector<platform::MessageBoxCall>& Boxes() const { return boxes->Calls(); }

  std::filesystem::path dir;
  std::shared_ptr<platform::ScriptedMessageBoxPresenter> boxes;

 private:
  std::shared_ptr<platform::MessageBoxPresenter> previousBoxes_;
  std::filesystem::path previousFolder_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Runs `body` in a child process that may write no file past `bytes` (as on
// a full disk: writes beyond fail with EFBIG) and returns its exit status,
// or -1 when it did not exit normally.
int RunWithFileSizeLimit(long bytes, const std::function<int()>& body);
// The names in a folder, sorted: to see that no temporary was left behind.
std::vector<std::string> FolderNames(const std::string& folder);

}  // namespace morvelo::test
