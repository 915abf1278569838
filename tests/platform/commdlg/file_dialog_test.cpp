// The real file dialog on the headless display: what it shows (the name,
// the files of the type, the folder tree, the types and drives), typing a
// name, going into a folder, changing the type, refusing a bad name, and
// Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../../../platform/commdlg/commdlg_ids.h"
#include "morvelo/gui_harness.h"
#include "platform/commdlg.h"
#include "platform/user.h"

namespace {

namespace fs = std::filesystem;

// Steps run one after the other while the dialog is up, each from a timer
// of the dialog's loop once what the one before queued has been handled.
std::vector<std::function<void(HWND)>> steps;
size_t nextStep = 0;

void CALLBACK StepTimer(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  if (nextStep >= steps.size()) return;
  const auto step = steps[nextStep++];
  step(GetActiveWindow());
  if (nextStep < steps.size()) SetTimer(0, 0, 200, StepTimer);
}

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
    for (const char* n : {"song.wav", "Second take.wav", "voice.voc", "readme.txt"})
      morvelo::test::WriteFileBytes((waves / n).string(), {1});
    morvelo::test::WriteFileBytes((waves / "Takes" / "inner.wav").string(), {1});
    std::strcpy(file, "SONG.WAV");
    ofn = OPENFILENAME{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "C:\\WAVES";
    ofn.lpstrTitle = "Open Sound File";
    ofn.lpstrDefExt = "WAV";
  }
  void TearDown() override {
    steps.clear();
    GuiTest::TearDown();
  }
  // Runs the steps once the dialog is up; they queue the input that answers it.
  void WhenUp(std::vector<std::function<void(HWND)>> these) {
    steps = std::move(these);
    nextStep = 0;
    SetTimer(0, 0, 10, StepTimer);
  }
  static std::string Text(HWND dialog, int id) {
    char t[MAX_PATH] = "";
    GetDlgItemText(dialog, id, t, sizeof t);
    return t;
  }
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
    Type("new take");
    Key(VK_RETURN);
  }});
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(caption, "Open Sound File");
  EXPECT_EQ(name, "SONG.WAV");
  EXPECT_EQ(folder, "C:\\WAVES");
  EXPECT_EQ(files, (std::vector<std::string>{"Second take.wav", "song.wav"})) << "long names whole";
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
        SendMessage(d, WM_COMMAND, IDC_TYPES, MAKELPARAM(GetDlgItem(d, IDC_TYPES), CBN_SELCHANGE));
        voices = Items(d, IDC_FILES);
        SendDlgItemMessage(d, IDC_TYPES, CB_SETCURSEL, 0, 0);
        SendMessage(d, WM_COMMAND, IDC_TYPES, MAKELPARAM(GetDlgItem(d, IDC_TYPES), CBN_SELCHANGE));
        // A double click on "Takes" goes into it.
        const POINT takes = ItemPoint(d, IDC_FOLDERS, 3);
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

}  // namespace
