// Installing from the disk: the files in place and expanded, the first
// settings, the program group's exact commands, reinstalling, and the
// questions when a folder cannot be made, a file is newer or missing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "install_fixture.h"
#include "platform/profile.h"

namespace morvelo::test {
namespace {

namespace fs = std::filesystem;

// A missing key or file gives an empty string, so "" in a test means the setting was never
// written.
std::string Ini(const char* section, const char* key) {
  char value[300];
  GetPrivateProfileString(section, key, "", value, sizeof value, "MORVELO.INI");
  return value;
}

// Sets both the access and the modification time, in seconds since 1970. A failed assertion here
// leaves only this helper; the test itself runs on.
void SetTime(const std::string& path, time_t when) {
  struct utimbuf times {when, when};
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

using InstallFlow = InstallTest;

TEST_F(InstallFlow, CopiesExpandsWritesSettingsAndMakesTheGroup) {
  ASSERT_EQ(Install("C:\\MORVELO"), 1);
  for (const DistributionFile* f = distributionFiles; f->source; ++f) {
    // Drops the target's first character, since the folder prefix already ends in a slash.
    const std::string host = C("MORVELO/") + std::string(f->target + 1);
    EXPECT_EQ(ReadFileBytes(host), Contents(f->source)) << f->target;
  }
  EXPECT_TRUE(fs::is_directory(C("MORVELO/WAVEDATA")));
  EXPECT_EQ(Ini("System", "CurFile"), "C:\\MORVELO\\WAVEDATA\\UNTITLED.WAV");
  EXPECT_EQ(Ini("Version", "number"), "v1.2");
  EXPECT_EQ(Ini("Version", "language"), "English");

  EXPECT_EQ(executed, (std::vector<std::string>{
                          "[DeleteGroup(La Morvelo)]",
                          "[CreateGroup(La Morvelo)]",
                          "[AddItem(C:\\MORVELO\\MORVELO.EXE,La Morvelo,C:\\MORVELO\\MORVELO.EXE)]",
                          "[AddItem(C:\\MORVELO\\MORVELO.HLP,Help for Dorrins v1.2,C:\\MORVELO\\MORVELO.HLP)]",
                          "[AddItem(C:\\MORVELO\\README.TXT,Please Read Me!,C:\\MORVELO\\README.TXT)]",
                      }));
  // No group before: DeleteGroup is refused, the rest done.
  EXPECT_EQ(ackStatus, (std::vector<WORD>{0, DDE_FACK, DDE_FACK, DDE_FACK, DDE_FACK}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Requested files will be installed to\n'C:\\MORVELO'\nOk to install "
                                                  "Morvelo v1.2"}));
  EXPECT_EQ(platform::dde::GroupFiles("La Morvelo").size(), 5u);
  // The messages that close the conversation are still waiting when Install returns; they must be
  // delivered before the server can be gone.
  RunUntilIdle();
  EXPECT_EQ(platform::dde::ProgramGroupServer(), 0) << "the conversation ended";
}

TEST_F(InstallFlow, ReinstallingReplacesTheGroupWithoutDuplicates) {
  // Gives every disk file one fixed time. The installed copies take it over, so on the second run
  // neither side is newer and no question comes up.
  for (auto& entry : fs::directory_iterator(Path("disk"))) SetTime(entry.path().string(), 1000000000);
  ASSERT_EQ(Install("C:\\MORVELO"), 1);
  const auto first = platform::dde::GroupFiles("La Morvelo");
  ASSERT_EQ(first.size(), 5u);
  RunUntilIdle();
  RegisterGroupClass(TestInstance());  // the installer started again
  ASSERT_EQ(Install("C:\\MORVELO"), 1);
  EXPECT_EQ(platform::dde::GroupFiles("La Morvelo"), first);
  // The parentheses matter: they make five equal elements, where braces would make a list of two.
  // Install cleared the first run's answers, so these five all belong to the second.
  EXPECT_EQ(ackStatus, (std::vector<WORD>(5, DDE_FACK))) << "the second DeleteGroup found the group";
  // Counts over the whole menu tree, so an entry duplicated in another folder would show as well.
  // Three items give three files.
  size_t desktopFiles = 0;
  for (auto& entry : fs::recursive_directory_iterator(Path("xdg"))) desktopFiles += entry.path().extension() == ".desktop";
  EXPECT_EQ(desktopFiles, 3u);
  // Files the installer copied before keep their times: no question about newer files.
  for (const auto& box : Boxes()) EXPECT_NE(box.caption, "Copying files");
}

TEST_F(InstallFlow, DestinationBelowAMissingFolderIsRefused) {
  EXPECT_EQ(Install("C:\\A\\B"), 0);
  // The first box is the confirmation, answered by its default; the second is the refusal. The
  // missing parent must not be made on the way.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "Can't create folder:\n'C:\\A\\B'\n");
  EXPECT_EQ(Boxes()[1].caption, "Create");
  EXPECT_FALSE(fs::exists(C("A")));
  EXPECT_TRUE(executed.empty());
}

TEST_F(InstallFlow, CancelledConfirmationInstallsNothing) {
  // Answers are used up in the order the boxes appear, and the confirmation comes first.
  boxes->QueueAnswer(IDCANCEL);
  EXPECT_EQ(Install("C:\\MORVELO"), 0);
  EXPECT_FALSE(fs::exists(C("MORVELO")));
  EXPECT_EQ(Ini("System", "CurFile"), "");
}

TEST_F(InstallFlow, NewerInstalledFileIsReplacedOnlyWhenTheUserSaysSo) {
  fs::create_directories(C("MORVELO"));
  const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
  WriteFileBytes(C("MORVELO/MORVELO.EXE"), mine);
  // The installed file is made 100000000 seconds newer than the disk's, a little over three years.
  SetTime(Disk("MORVELO.EX_"), 1000000000);
  SetTime(C("MORVELO/MORVELO.EXE"), 1100000000);

  boxes->QueueAnswer(IDOK);  // the confirmation
  boxes->QueueAnswer(IDNO);  // keep the newer file
  // Declining to overwrite skips this one file and still counts as a successful installation.
  ASSERT_EQ(Install("C:\\MORVELO"), 1);
  EXPECT_EQ(ReadFileBytes(C("MORVELO/MORVELO.EXE")), mine);
  ASSERT_GE(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text,
            "Copying\n  'MORVELO.EX_' \nwill destroy a newer file\n  'C:\\MORVELO\\MORVELO.EXE'\n\nOverwrite the newer "
            "File anyway?");
  EXPECT_EQ(Boxes()[1].caption, "Copying files");
  EXPECT_EQ(Boxes()[1].type, MB_ICONQUESTION | MB_YESNO);

  // Drops the boxes recorded so far before the same situation is answered with Yes.
  boxes->Clear();
  SetTime(C("MORVELO/MORVELO.EXE"), 1100000000);
  boxes->QueueAnswer(IDOK);
  boxes->QueueAnswer(IDYES);
  ASSERT_EQ(Install("C:\\MORVELO"), 1);
  EXPECT_EQ(ReadFileBytes(C("MORVELO/MORVELO.EXE")), Contents("MORVELO.EX_"));
}

TEST_F(InstallFlow, MissingSourceOffersAbortRetryIgnore) {
  fs::remove(Disk("VENDOR.TXT"));
  const std::string question =
      "Error opening\n  'VENDOR.TXT'\nFile not found! Installation files must be in same folder as Installation "
      "programme...";
  // Ignore skips the file; the rest is installed.
  boxes->QueueAnswer(IDOK);
  // Ignore is also what the default would give, as MB_DEFBUTTON3 selects the third of Abort, Retry
  // and Ignore.
  boxes->QueueAnswer(IDIGNORE);
  ASSERT_EQ(Install("C:\\MORVELO"), 1);
  EXPECT_FALSE(fs::exists(C("MORVELO/VENDOR.TXT")));
  EXPECT_TRUE(fs::exists(C("MORVELO/README.TXT")));
  ASSERT_GE(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, question);
  EXPECT_EQ(Boxes()[1].type, MB_ABORTRETRYIGNORE | MB_ICONQUESTION | MB_DEFBUTTON3);

  // Retry finds the file put back meanwhile.
  boxes->Clear();
  // Starts again from an empty destination, so the VENDOR.TXT found afterwards comes from this
  // run.
  fs::remove_all(C("MORVELO"));
  boxes->QueueAnswer(IDOK);
  boxes->QueueAnswer(IDRETRY);
  // Runs while a box is being presented, before its answer takes effect, so the file is back when
  // Retry opens it again. The caption check keeps the earlier confirmation box from restoring it;
  // otherwise the error would never occur.
  boxes->onPresent = [this](const platform::MessageBoxCall& call) {
    if (call.caption == "Error in installation") WriteFileBytes(Disk("VENDOR.TXT"), Contents("VENDOR.TXT"));
  };
  ASSERT_EQ(Install("C:\\MORVELO"), 1);
  // Removed so that nothing puts the file back during the abort case below.
  boxes->onPresent = nullptr;
  EXPECT_EQ(ReadFileBytes(C("MORVELO/VENDOR.TXT")), Contents("VENDOR.TXT"));

  // Abort ends the installation before the group.
  boxes->Clear();
  fs::remove(Disk("VENDOR.TXT"));
  boxes->QueueAnswer(IDOK);
  boxes->QueueAnswer(IDABORT);
  EXPECT_EQ(Install("C:\\MORVELO"), 0);
  // The runs above did send commands, but Install empties the list at its start, so this speaks of
  // the aborted run alone.
  EXPECT_TRUE(executed.empty());
}

// The expansion fails halfway through, and the complete program from the first installation must
// survive it, with no half-written file beside it.
TEST_F(InstallFlow, BrokenCompressedFileLeavesTheInstalledProgram) {
  ASSERT_EQ(Install("C:\\MORVELO"), 1);
  const auto packed = ReadFileBytes(Disk("MORVELO.EX_"));
  // Keeps the first half of the compressed bytes, so the start still looks right and the data ends
  // too early.
  WriteFileBytes(Disk("MORVELO.EX_"), {packed.begin(), packed.begin() + packed.size() / 2});
  // Being older than the source, the installed file raises no question about newer files; such a
  // question would take the IDNO meant for the error box.
  SetTime(C("MORVELO/MORVELO.EXE"), 1000000000);  // older than the disk's
  boxes->Clear();
  boxes->QueueAnswer(IDOK);
  boxes->QueueAnswer(IDNO);  // do not go on
  EXPECT_EQ(Install("C:\\MORVELO"), 0);
  EXPECT_EQ(ReadFileBytes(C("MORVELO/MORVELO.EXE")), Contents("MORVELO.EX_"));
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "Error creating\n\t'C:\\MORVELO\\MORVELO.EXE'!\nContinue anyway?");
  // A name that starts with a dot would be a temporary file left in the destination.
  for (auto& entry : fs::directory_iterator(C("MORVELO")))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary was left: " << entry.path();
}

TEST_F(InstallFlow, FolderTooLongForItsPathsIsRefusedWhole) {
  // With "C:\" the folder comes to 243 characters. The single box is the refusal itself, so the
  // length is judged before the confirmation is asked.
  std::string folder = "C:\\" + std::string(240, 'A');
  EXPECT_EQ(Install(folder.c_str()), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The folder name is too long:\n'" + folder + "'\nPlease choose a shorter one.");
  EXPECT_FALSE(fs::exists(C(std::string(240, 'A'))));
}

// The length that is fine for files can be too much for the group, because each item names the
// folder twice. Here the folder has 123 characters, each MORVELO.EXE path 135, and the whole
// AddItem command for it would have 293.
TEST_F(InstallFlow, FolderTooLongForGroupItemsInstallsWithoutTheGroup) {
  const std::string name(120, 'L');
  std::string folder = "C:\\" + name;
  // Leaving out the group does not make the installation fail: the result is still 1, and no DDE
  // command is sent at all.
  ASSERT_EQ(Install(folder.c_str()), 1);
  EXPECT_TRUE(fs::exists(C(name + "/MORVELO.EXE")));
  EXPECT_TRUE(executed.empty());
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "The program group was not created:\nthe folder name is too long for its items.");
}

}  // namespace
}  // namespace morvelo::test
