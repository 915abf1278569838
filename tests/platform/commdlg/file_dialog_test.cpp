// The real file dialog on the headless display: what it shows (the name,
// the files of the type, the folder tree, the types and drives), typing a
// name, going into a folder, changing the type, refusing a bad name, and
// Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../../../platform/commdlg/commdlg_ids.h"
#include "morvelo/gui_harness.h"
#include "platform/commdlg.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {

namespace fs = std::filesystem;

// Steps run one after the other while the dialog is up, each from a timer
// of the dialog's loop once what the one before queued has been handled.
std::vector<std::function<void(HWND)>> steps;
// Index of the step the next timer tick runs. WhenUp sets it back to 0, which lets one test bring
// up two dialogs in turn, each with its own steps.
size_t nextStep = 0;

// Each timer fires once: it is killed first, then one step runs on the active window, which is the
// dialog while it is up, and only then is the next timer set. Steps therefore can't overlap, even
// if one of them handles messages itself.
void CALLBACK StepTimer(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  if (nextStep >= steps.size()) return;
  const auto step = steps[nextStep++];
  step(GetActiveWindow());
  // Set only after the step has returned, so input it queued has 200 ms to be handled before the
  // next step looks at the dialog. After the last step no timer is left running.
  if (nextStep < steps.size()) SetTimer(0, 0, 200, StepTimer);
}

// Pairs of label and pattern, each ended by a NUL. The NUL the compiler adds after the literal
// makes the empty string that ends the list.
constexpr char kFilter[] =
    "Wave file (*.WAV)\0*.wav\0"
    "Voice file (*.VOC)\0*.voc\0";

class FileDialogTest : public morvelo::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    platform::SetFileDialogPresenter(nullptr);  // the real dialog
    waves = dir / "drive_c" / "WAVES";
    fs::create_directories(waves / "Takes");
    fs::create_directories(waves / "Bounces");
    // Two names fit the first type, one fits the second and readme.txt fits neither, so a list
    // that is not filtered shows up as a wrong one.
    for (const char* n : {"song.wav", "Second take.wav", "voice.voc", "readme.txt"})
      morvelo::test::WriteFileBytes((waves / n).string(), {1});
    morvelo::test::WriteFileBytes((waves / "Takes" / "inner.wav").string(), {1});
    // The buffer works both ways: it holds the proposed name going in and the full path coming
    // out.
    std::strcpy(file, "SONG.WAV");
    ofn = OPENFILENAME{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kFilter;
    // Counted from 1, so this is the wave type; 0 would not mean the first pair.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "C:\\WAVES";
    ofn.lpstrTitle = "Open Sound File";
    ofn.lpstrDefExt = "WAV";
  }
  void TearDown() override {
    // The steps hold references to locals of a test body that has ended. With the list empty, a
    // late timer finds nothing to run.
    steps.clear();
    GuiTest::TearDown();
  }
  // Runs the steps once the dialog is up; they queue the input that answers it.
  void WhenUp(std::vector<std::function<void(HWND)>> these) {
    steps = std::move(these);
    nextStep = 0;
    // The tick arrives through the dialog's own message loop. WhenUp therefore has to come before
    // GetOpenFileName or GetSaveFileName, which return only when the dialog is closed.
    SetTimer(0, 0, 10, StepTimer);
  }
  static std::string Text(HWND dialog, int id) {
    char t[MAX_PATH] = "";
    GetDlgItemText(dialog, id, t, sizeof t);
    return t;
  }
  // List boxes and combo boxes have separate messages for the same questions, hence the flag. An
  // error count of -1 gives an empty result, as the loop is never entered.
  static std::vector<std::string> Items(HWND dialog, int id, bool combo = false) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendDlgItemMessage(dialog, id, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char t[MAX_PATH] = "";
      SendDlgItemMessage(dialog, id, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  // The item rectangle is in the list's client coordinates. The point taken is 30 pixels in from
  // its left edge and halfway down, then turned into screen coordinates for the mouse.
  POINT ItemPoint(HWND dialog, int id, int item) {
    RECT r;
    SendDlgItemMessage(dialog, id, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    return OnScreen(GetDlgItem(dialog, id), r.left + 30, (r.top + r.bottom) / 2);
  }
  fs::path waves;
  char file[256];
  OPENFILENAME ofn;
};

TEST_F(FileDialogTest, ItShowsTheFolderTheFilesOfTheTypeAndTakesATypedName) {
  std::string name, folder, caption;
  std::vector<std::string> files, folders, types, drives;
  WhenUp({[&](HWND d) {
    char c[64];
    GetWindowText(d, c, sizeof c);
    caption = c;
    name = Text(d, IDC_FILE_NAME);
    folder = Text(d, IDC_FOLDER);
    files = Items(d, IDC_FILES);
    folders = Items(d, IDC_FOLDERS);
    types = Items(d, IDC_TYPES, true);
    drives = Items(d, IDC_DRIVES, true);
    // No click into the name field comes first: the test relies on it having the focus with the
    // proposal selected, so that typing replaces SONG.WAV.
    Type("new take");
    Key(VK_RETURN);
  }});
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(caption, "Open Sound File");
  EXPECT_EQ(name, "SONG.WAV");
  EXPECT_EQ(folder, "C:\\WAVES");
  EXPECT_EQ(files, (std::vector<std::string>{"Second take.wav", "song.wav"})) << "long names whole";
  // The path from the root down comes first, then the subfolders in sorted order: Bounces stands
  // before Takes although it was created after it.
  EXPECT_EQ(folders, (std::vector<std::string>{"C:\\", "WAVES", "Bounces", "Takes"}));
  EXPECT_EQ(types, (std::vector<std::string>{"Wave file (*.WAV)", "Voice file (*.VOC)"}));
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives[0].substr(0, 2), "c:");
  EXPECT_STREQ(file, "C:\\WAVES\\new take.WAV") << "the name typed over the selected proposal";
}

TEST_F(FileDialogTest, FoldersTypesAndFilesByMouse) {
  std::vector<std::string> voices, inner;
  std::string folderShown;
  WhenUp({
      [&](HWND d) {
        // Another type: the voice files are listed.
        SendDlgItemMessage(d, IDC_TYPES, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL sends no notification of its own, so the dialog would not list the files
        // again without this. The window goes in the low word of lParam and the code in the high
        // word, as in 16-bit Windows.
        SendMessage(d, WM_COMMAND, IDC_TYPES, MAKELPARAM(GetDlgItem(d, IDC_TYPES), CBN_SELCHANGE));
        voices = Items(d, IDC_FILES);
        // Back to the wave type, as inner.wav would not be listed under the voice type in the next
        // step.
        SendDlgItemMessage(d, IDC_TYPES, CB_SETCURSEL, 0, 0);
        SendMessage(d, WM_COMMAND, IDC_TYPES, MAKELPARAM(GetDlgItem(d, IDC_TYPES), CBN_SELCHANGE));
        // A double click on "Takes" goes into it.
        const POINT takes = ItemPoint(d, IDC_FOLDERS, 3);
        // Item 3 is Takes, after C:\, WAVES and Bounces. The click is only queued here and handled
        // after this step returns, which is why the result is read in a second step.
        DoubleClick(takes.x, takes.y);
      },
      [&](HWND d) {
        folderShown = Text(d, IDC_FOLDER);
        inner = Items(d, IDC_FILES);
        const POINT first = ItemPoint(d, IDC_FILES, 0);
        After(1000).DoubleClick(first.x, first.y);
      },
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(voices, (std::vector<std::string>{"voice.voc"}));
  EXPECT_EQ(folderShown, "C:\\WAVES\\Takes");
  EXPECT_EQ(inner, (std::vector<std::string>{"inner.wav"}));
  EXPECT_STREQ(file, "C:\\WAVES\\Takes\\inner.wav") << "a double click on a file takes it";
  EXPECT_EQ(ofn.nFilterIndex, 1u);
}

TEST_F(FileDialogTest, ABadNameIsRefusedAndCancelLeavesEverything) {
  bool stillUp = false;
  WhenUp({[&](HWND d) {
    SetDlgItemText(d, IDC_FILE_NAME, "bad|name");
    // Sent, not posted: the refusal and its message box are over when this returns, so the next
    // line sees whether the dialog survived.
    SendMessage(d, WM_COMMAND, IDOK, 0);
    stillUp = IsWindowVisible(d) != 0;
    Key(VK_ESCAPE);
  }});
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_TRUE(stillUp);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Open Sound File");
  EXPECT_STREQ(file, "SONG.WAV");
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// Host names in UTF-8: listed in Windows-1252 (with '_' for what it has
// no form for), opened when picked from the list, and a name typed in
// Windows-1252 saved under its UTF-8 form.
TEST_F(FileDialogTest, HostNamesAreListedOpenedAndSavedInTheProgramsCharacters) {
  // The é has a Windows-1252 form, byte E9. The three Cyrillic letters have none and become one
  // '_' each, so six UTF-8 bytes show as three characters.
  const std::string cafe = "caf\xC3\xA9.wav", cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8.wav";
  // The two files differ in their single byte, so reading it later tells which one was really
  // opened.
  morvelo::test::WriteFileBytes((waves / cafe).string(), {'c'});
  morvelo::test::WriteFileBytes((waves / cyrillic).string(), {'p'});
  std::vector<std::string> files;
  WhenUp({[&](HWND d) {
    files = Items(d, IDC_FILES);
    const auto at = std::find(files.begin(), files.end(), "___.wav");
    ASSERT_NE(at, files.end());
    const POINT p = ItemPoint(d, IDC_FILES, static_cast<int>(at - files.begin()));
    DoubleClick(p.x, p.y);
  }});
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // Sorted without regard to case: by plain byte order "Second take.wav" would stand before
  // "caf\xE9.wav".
  EXPECT_EQ(files, (std::vector<std::string>{"___.wav", "caf\xE9.wav", "Second take.wav", "song.wav"}));
  EXPECT_STREQ(file, "C:\\WAVES\\___.wav");
  const HFILE picked = _lopen(file, OF_READ);
  ASSERT_NE(picked, HFILE_ERROR);
  char byte = 0;
  EXPECT_EQ(_lread(picked, &byte, 1), 1u);
  _lclose(picked);
  EXPECT_EQ(byte, 'p') << "the file behind the name shown";

  WhenUp({[&](HWND) {
    Type("na\xEFve");
    Key(VK_RETURN);
  }});
  ofn.lpstrTitle = "Save Sound File as...";
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_STREQ(file, "C:\\WAVES\\na\xEFve.WAV");
  // The dialog only hands back a name; the file comes into being here, where EF has to become the
  // UTF-8 pair C3 AF on the host.
  const HFILE saved = _lcreat(file, 0);
  ASSERT_NE(saved, HFILE_ERROR);
  _lclose(saved);
  EXPECT_TRUE(fs::exists(waves / "na\xC3\xAFve.WAV"));
}

}  // namespace
