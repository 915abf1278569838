// The whole installer as it starts: CTL3DV2 into the system folder first,
// the welcome box and the dialog answered with the keyboard, and its last
// word: installed (the help opens) or interrupted.
#include <gtest/gtest.h>

#include <filesystem>

#include "install_fixture.h"
#include "platform/winhelp.h"

namespace morvelo::test {
namespace {

namespace fs = std::filesystem;

class SetupProgram : public InstallTest {
 protected:
  bool RegistersClasses() const override { return false; }
};

TEST_F(SetupProgram, StopEndsInterruptedAfterCopyingCtl3d) {
  Key(VK_RETURN);  // the welcome box's button
  After(500).Key(VK_ESCAPE);  // Stop
  const int code = RunEntry(SetupMain);
  EXPECT_EQ(code, 0xFFFF) << "the quit code -1";
  EXPECT_EQ(ReadFileBytes(C("WINDOWS/SYSTEM/CTL3DV2.DLL")), Contents("CTL3DV2.DL_"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Installation interrupted.\nHave a nice day!");
  EXPECT_EQ(Boxes()[0].type, MB_ICONERROR);
  EXPECT_FALSE(fs::exists(C("MORVELO")));
}

TEST_F(SetupProgram, PlayTwiceInstallsMakesTheGroupAndOpensTheHelp) {
  // The welcome box goes by its timer; Play is refused, then taken; every
  // box gets its default answer.
  After(6000).Key(VK_RETURN);
  After(500).Key(VK_RETURN);
  const int code = RunEntry(SetupMain);
  EXPECT_EQ(code, 0) << "the group's conversation ended the loop";
  std::vector<std::string> captions;
  for (const auto& box : Boxes()) captions.push_back(box.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Alert", "Installation info", "Installation info"}));
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[2].text, "Installation done. Press Ok to continue and you'll read further information");
  EXPECT_EQ(ReadFileBytes(C("MORVELO/MORVELO.EXE")), Contents("MORVELO.EX_"));
  EXPECT_EQ(platform::dde::GroupFiles("La Morvelo").size(), 5u);
  EXPECT_EQ(executed.size(), 5u);
}

TEST_F(SetupProgram, AbortAtCtl3dEndsBeforeAnyWindow) {
  fs::remove(Disk("CTL3DV2.DL_"));
  boxes->QueueAnswer(IDABORT);
  EXPECT_EQ(RunEntry(SetupMain), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Error in installation");
  EXPECT_EQ(FindWindow("MORVINST", nullptr), 0);
}

}  // namespace
}  // namespace morvelo::test
