// The installer's code on the headless display: a distribution disk of
// small files built in the test (compressed where the table says so) as
// the current folder, menu entries in the test's folder, and the DDE
// execute strings the installer sends, as they were delivered.
#pragma once

#include <string>
#include <vector>

#include "install.h"
#include "morvelo/gui_harness.h"

namespace morvelo::test {

class InstallTest : public GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The bytes a distribution file expands to.
  static std::vector<uint8_t> Contents(const std::string& source);
  // Host path of a DOS path below C:.
  std::string C(const std::string& rest) const { return Path("drive_c/" + rest); }
  std::string Disk(const std::string& name) const { return Path("disk/" + name); }
  std::vector<std::string> BoxTexts() const;
  // Installs into `folder` as Play in the dialog would, with every box
  // answered by its default (OK, Yes...) unless queued otherwise.
  int Install(const char* folder);

  std::vector<std::string> executed;  // DDE execute strings, in order
  std::vector<WORD> ackStatus;        // the status word of each execute's acknowledgement
};

}  // namespace morvelo::test
