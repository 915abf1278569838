#include <filesystem>
#include <string>

#include "platform/kernel.h"
#include "platform/winhelp.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell_fixture.h"

namespace morvelo::test {
namespace {

class HelpTopic : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    previous_ = std::filesystem::current_path();
    help_ = std::filesystem::path(platform::ProgramFolder()).parent_path() / "bin" / "MORVELO.HLP";
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    WinHelp(0, nullptr, HELP_QUIT, 0);
    ShellTest::TearDown();
  }
  std::filesystem::path previous_;
  std::filesystem::path help_;
};

TEST_F(HelpTopic, HelpFileIsNamedFromTheCurrentDriveAndFolder) {
  std::filesystem::create_directories(dir / "drive_c" / "MORVELO");
  ASSERT_EQ(_chdrive(3), 0);
  ASSERT_EQ(_chdir("C:\\MORVELO"), 0);
  BuildHelpFilePath();
  EXPECT_STREQ(helpFilePath, "C:\\MORVELO\\MORVELO.HLP");
  // In a drive's root the path has one backslash after the drive.
  ASSERT_EQ(_chdir("C:\\"), 0);
  BuildHelpFilePath();
  EXPECT_STREQ(helpFilePath, "C:\\MORVELO.HLP");
}

TEST_F(HelpTopic, OpensTheViewerAtTheKeywordFromTheStartFolderOrBesideTheProgram) {
  OpenMain();
  std::filesystem::create_directories(dir / "drive_c" / "MORVELO");
  std::filesystem::copy_file(help_, dir / "drive_c" / "MORVELO" / "MORVELO.HLP");
  ASSERT_EQ(_chdrive(3), 0);
  ASSERT_EQ(_chdir("C:\\MORVELO"), 0);
  BuildHelpFilePath();
  ShowHelpTopic(mainWindow, "Time-Expansion");
  EXPECT_EQ(platform::help::ViewerTopic(), "Time-Expansion");

  // Started from a folder without the file: the one the bare name finds
  // (here in the Windows directory) opens instead of an error.
  std::filesystem::copy_file(help_, dir / "drive_c" / "WINDOWS" / "MORVELO.HLP");
  ASSERT_EQ(_chdir("C:\\"), 0);
  BuildHelpFilePath();
  ShowHelpTopic(mainWindow, "Filter");
  EXPECT_EQ(platform::help::ViewerTopic(), "Filter");
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace morvelo::test
