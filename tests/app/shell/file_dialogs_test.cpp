/*
 * Checks how a stored path becomes the folder and name a file dialog starts with, and what the
 * Open and Save As menu commands do to the current path, the loaded sound, the caption and the
 * disk. The first part is a table run straight through ProposeFromPath. The command tests share a
 * main window and a sound folder made anew for each test. They queue the dialog's answer first,
 * send the menu command, then compare what the dialog was asked with the global state left behind.
 * The last test takes the scripted answers away and drives the real dialogs from a timer.
 */
#include <string>

#include <filesystem>

#include "../../../platform/commdlg/commdlg_ids.h"
#include "morvelo/test_support.h"
#include "platform/kernel.h"
#include "shell/commands.h"
#include "shell/file_dialogs.h"
#include "shell/shell.h"
#include "shell_fixture.h"
#include "wave/current_wave.h"

namespace morvelo::test {
namespace {

struct ProposalCase {
  const char* name;
  const char* path;
  const char* initialDir;  // null: the current working directory
  const char* proposed;
};
// GoogleTest finds this overload by argument-dependent lookup and prints a failing case by its
// name; without it the struct would be shown as raw bytes.
void PrintTo(const ProposalCase& c, std::ostream* out) { *out << c.name; }

class FileProposalFromPath : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(FileProposalFromPath, GivesTheFolderToOpenInAndTheName) {
  const ProposalCase& c = GetParam();
  FileProposal proposal;
  ProposeFromPath(c.path, &proposal);
  char cwd[MAX_PATH];
  // Cases with a null folder expect whatever folder the test process runs in, so it is asked for
  // here and not written into the table.
  ASSERT_NE(_getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(proposal.initialDir, c.initialDir ? c.initialDir : cwd);
  EXPECT_STREQ(proposal.name, c.proposed);
}

// The drive decides which folder is proposed: "WAVES\SONG.WAV" has none, so its folder part is
// dropped and the working folder stands in. A file in a drive's root yields "C:" with no
// backslash. The case names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileProposalFromPath,
    ::testing::Values(
        ProposalCase{"FolderAndName", "C:\\WAVES\\SONG.WAV", "C:\\WAVES", "SONG.WAV"},
        ProposalCase{"NoDriveUsesTheWorkingFolder", "DEFAULT.WAV", nullptr, "DEFAULT.WAV"},
        ProposalCase{"NoDriveIgnoresTheFolderPart", "WAVES\\SONG.WAV", nullptr, "SONG.WAV"},
        ProposalCase{"RootOfADriveIsTheDriveAlone", "C:\\SONG.WAV", "C:", "SONG.WAV"},
        ProposalCase{"DriveWithoutFolder", "C:SONG.WAV", "C:", "SONG.WAV"},
        ProposalCase{"EmptyPath", "", nullptr, "untitled.dat"},
        // Host names are longer than 8.3: kept whole, never cut.
        ProposalCase{"LongNamesKeptWhole", "H:\\Music\\Lessons from the summer\\Take five (slow).wav",
                     "H:\\Music\\Lessons from the summer", "Take five (slow).wav"},
        ProposalCase{"DeepFolderKeptWhole",
                     "C:\\a-first-folder-with-a-long-name\\and-a-second-one-just-as-long\\third\\x.wav",
                     "C:\\a-first-folder-with-a-long-name\\and-a-second-one-just-as-long\\third", "x.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sounds in C:\WAVES of the layer's drive C:.
class FileCommands : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::filesystem::create_directories(dir / "drive_c" / "WAVES");
    WriteFileBytes((dir / "drive_c" / "WAVES" / "SONG.WAV").string(), WaveFileBytes(1, 8, 22050, song));
    // A RIFF tag and a zero length, 8 bytes in all with no WAVE form after them, so that loading
    // it fails.
    WriteFileBytes((dir / "drive_c" / "WAVES" / "BROKEN.WAV").string(), {'R', 'I', 'F', 'F', 0, 0, 0, 0});
    OpenMain();
  }
  // SendMessage returns only when the command is done, dialog included, so an answer has to be
  // queued before this call. The idle run then handles the messages the command left posted.
  void Command(UINT id) {
    SendMessage(mainWindow, WM_COMMAND, id, 0);
    RunUntilIdle();
  }
  std::string Host(const std::string& name) const { return (dir / "drive_c" / "WAVES" / name).string(); }
  // Initialised with the fixture object, so it is ready when SetUp writes it to SONG.WAV. Its 500
  // one-byte samples are the "(500)" in the captions.
  const std::vector<uint8_t> song = std::vector<uint8_t>(500, 140);
};

TEST_F(FileCommands, OpenAsksInTheCurrentFoldersForSoundFilesAndLoadsTheChoice) {
  // OLD.WAV is not in the folder: the old path only supplies the folder and name to propose.
  lstrcpy(currentFilePath, "C:\\WAVES\\OLD.WAV");
  fileDialogs->QueueChoice("SONG.WAV");
  Command(IDM_OPEN);
  ASSERT_EQ(fileDialogs->Calls().size(), 1u);
  const platform::FileDialogRequest& asked = fileDialogs->Calls()[0];
  EXPECT_FALSE(asked.save);
  EXPECT_EQ(asked.owner, mainWindow);
  EXPECT_EQ(asked.title, "Open Sound File");
  EXPECT_EQ(asked.folder, "C:\\WAVES");
  EXPECT_EQ(asked.name, "OLD.WAV");
  const std::vector<std::pair<std::string, std::string>> filters{
      {"Wave file (*.WAV)", "*.wav"}, {"Voice file (*.VOC)", "*.voc"}, {"Digidesign Soundfile file (*.SND)", "*.snd"}};
  EXPECT_EQ(asked.filters, filters);
  EXPECT_EQ(asked.filterIndex, 1);
  EXPECT_EQ(asked.defaultExtension, "WAV");
  EXPECT_EQ(asked.flags, 0u);

  EXPECT_STREQ(currentFilePath, "C:\\WAVES\\SONG.WAV");
  EXPECT_TRUE(soundLoaded);
  EXPECT_EQ(Caption(mainWindow), "Morvelo v1.2 - C:\\WAVES\\SONG.WAV (500)");
}

TEST_F(FileCommands, OpenCancelledChangesNothing) {
  lstrcpy(currentFilePath, "C:\\WAVES\\SONG.WAV");
  fileDialogs->QueueCancel();
  Command(IDM_OPEN);
  EXPECT_EQ(fileDialogs->Calls().size(), 1u);
  EXPECT_STREQ(currentFilePath, "C:\\WAVES\\SONG.WAV");
  EXPECT_FALSE(soundLoaded);
  EXPECT_EQ(Caption(mainWindow), "Morvelo for Windows v. 1.2");
}

TEST_F(FileCommands, AFailedOpenPutsThePreviousPathBackAndGraysTheSoundCommands) {
  lstrcpy(currentFilePath, "C:\\WAVES\\SONG.WAV");
  fileDialogs->QueueChoice("SONG.WAV");
  Command(IDM_OPEN);
  ASSERT_TRUE(soundLoaded);
  fileDialogs->QueueChoice("BROKEN.WAV");
  Command(IDM_OPEN);
  // The path names the earlier sound again, but that sound is not loaded again: path and loaded
  // state differ after a failed open.
  EXPECT_STREQ(currentFilePath, "C:\\WAVES\\SONG.WAV");
  EXPECT_FALSE(soundLoaded);
  EXPECT_FALSE(CurrentWave.loaded);
  EXPECT_EQ(Caption(mainWindow), "<no file loaded>");
  for (UINT id : {IDM_TIMEEXPAND, IDM_FILTER, IDM_SAVE, IDM_SAVEAS, IDM_OPTIMIZE})
    EXPECT_EQ(MenuState(id), MF_GRAYED | MF_DISABLED) << id;
  EXPECT_FALSE(Boxes().empty());
}

TEST_F(FileCommands, OpenWithANameTheDialogRefusesStartsAgainWithoutIt) {
  lstrcpy(currentFilePath, "C:\\WAVES\\BAD|NAME.WAV");
  fileDialogs->QueueChoice("SONG.WAV");
  Command(IDM_OPEN);
  ASSERT_FALSE(fileDialogs->Calls().empty());
  // Only the last request is looked at, since an earlier one may still have carried the refused
  // name.
  EXPECT_EQ(fileDialogs->Calls().back().name.find("BAD|NAME"), std::string::npos);
  EXPECT_STREQ(currentFilePath, "C:\\WAVES\\SONG.WAV");
  EXPECT_TRUE(soundLoaded);
}

TEST_F(FileCommands, SaveAsWritesUnderTheChosenNameAndMakesItTheCurrentPath) {
  lstrcpy(currentFilePath, "C:\\WAVES\\SONG.WAV");
  // Loads without a dialog, so the single request counted below is the one from Save As.
  ASSERT_TRUE(LoadCurrentFile());
  fileDialogs->QueueChoice("take2");
  Command(IDM_SAVEAS);
  ASSERT_EQ(fileDialogs->Calls().size(), 1u);
  const platform::FileDialogRequest& asked = fileDialogs->Calls()[0];
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.title, "Save Sound File as...");
  EXPECT_EQ(asked.folder, "C:\\WAVES");
  EXPECT_EQ(asked.name, "SONG.WAV");
  // The dialog adds the extension to a name without one.
  EXPECT_STREQ(currentFilePath, "C:\\WAVES\\take2.WAV");
  EXPECT_EQ(ReadFileBytes(Host("take2.WAV")), WaveFileBytes(1, 8, 22050, song));
  // The caption keeps the name the sound was loaded from.
  EXPECT_EQ(Caption(mainWindow), "Morvelo v1.2 - C:\\WAVES\\SONG.WAV (500)");
}

TEST_F(FileCommands, SaveAsCancelledWritesNothing) {
  lstrcpy(currentFilePath, "C:\\WAVES\\SONG.WAV");
  ASSERT_TRUE(LoadCurrentFile());
  fileDialogs->QueueCancel();
  Command(IDM_SAVEAS);
  EXPECT_STREQ(currentFilePath, "C:\\WAVES\\SONG.WAV");
  // The two entries are SONG.WAV and BROKEN.WAV from SetUp.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "drive_c" / "WAVES"),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(FileCommands, SoundsWithHostNamesOutsideWindows1252OpenAndSave) {
  // café.wav and При.wav on the host; the program sees "caf\xE9.wav" and "___.wav".
  WriteFileBytes(Host("caf\xC3\xA9.wav"), WaveFileBytes(1, 8, 22050, song));
  // Three Cyrillic letters, two UTF-8 bytes each, become three underscores. The rate of 11025
  // differs from the other sounds' 22050, so the format tells which file was really opened.
  WriteFileBytes(Host("\xD0\x9F\xD1\x80\xD0\xB8.wav"), WaveFileBytes(1, 8, 11025, song));
  lstrcpy(currentFilePath, "C:\\WAVES\\SONG.WAV");
  // 0xC9 is the capital of 0xE9, so the choice differs in case from the file on disk; the caption
  // shows the name in the disk's spelling.
  fileDialogs->QueueChoice("CAF\xC9.WAV");
  Command(IDM_OPEN);
  ASSERT_TRUE(soundLoaded);
  EXPECT_EQ(Caption(mainWindow), "Morvelo v1.2 - C:\\WAVES\\caf\xE9.wav (500)");
  fileDialogs->QueueChoice("___.wav");
  Command(IDM_OPEN);
  ASSERT_TRUE(soundLoaded);
  EXPECT_EQ(CurrentWave.format->wf.nSamplesPerSec, 11025u) << "the file behind the shown name";
  fileDialogs->QueueChoice("na\xEFve");
  Command(IDM_SAVEAS);
  EXPECT_STREQ(currentFilePath, "C:\\WAVES\\na\xEFve.WAV");
  EXPECT_EQ(ReadFileBytes(Host("na\xC3\xAFve.WAV")), WaveFileBytes(1, 8, 11025, song));
}

// The real dialogs, looked at while they are up (from a timer of their
// loop) and then cancelled.
FileCommands* lookingTest = nullptr;
// A timer callback gets no pointer of the caller's, hence the global for the running test. The
// timer repeats until killed, so it is stopped first to give one look per dialog.
void CALLBACK LookAtTheDialog(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  const HWND dialog = GetActiveWindow();
  lookingTest->ExpectCoveringWindowsLeaveNoTrace(dialog, GetDlgItem(dialog, IDC_TYPES));
  lookingTest->ExpectCoveringWindowsLeaveNoTrace(dialog, GetDlgItem(dialog, IDC_DRIVES));
  // Posted, not sent, so the dialog closes from its own loop after this callback has returned.
  PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FileCommands, WindowsOverTheOpenAndSaveDialogsLeaveNoTrace) {
  lstrcpy(currentFilePath, "C:\\WAVES\\SONG.WAV");
  ASSERT_TRUE(LoadCurrentFile());
  platform::SetFileDialogPresenter(nullptr);
  lookingTest = this;
  for (UINT command : {IDM_OPEN, IDM_SAVEAS}) {
    SCOPED_TRACE(command);
    // Set before the command, which does not return until the dialog is closed. With no window the
    // system picks the timer's id, the one the callback receives and kills.
    SetTimer(0, 0, 10, LookAtTheDialog);
    Command(command);
  }
  EXPECT_STREQ(currentFilePath, "C:\\WAVES\\SONG.WAV");
}

}  // namespace
}  // namespace morvelo::test
