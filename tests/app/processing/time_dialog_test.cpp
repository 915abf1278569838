// The time expansion dialog: its fields and lists, the preset and the
// one-percent buttons, and the expansion into "UNTITLED.WAV".
#include "shell/time_dialog.h"

#include <filesystem>

#include "dialog_fixture.h"
#include "morvelo/progress_recorder.h"
#include "processing/timeexpand.h"
#include "shell/commands.h"
#include "velkat10/progress.h"

namespace {

using morvelo::test::ProcessingDialogTest;

// Fixture that starts each test from ratio 150 and quality 4, so a test can tell a stored choice
// from an untouched setting.
class TimeDialog : public ProcessingDialogTest {
 protected:
  // The base setup runs first, so nothing it does can replace the two values set here.
  void SetUp() override {
    ProcessingDialogTest::SetUp();
    settings.timeExpandRatio = 150;
    settings.timeExpandQuality = 4;
  }
  // A failed ASSERT leaves only this helper; the calling test carries on without a loaded sound.
  void LoadTone(size_t samples) {
    lstrcpy(currentFilePath, WriteWave("in.wav", 1, 8, 22050, Tone(samples)).c_str());
    ASSERT_EQ(LoadCurrentFile(), 1);
  }
  // Returns a copy, so a result can still be compared after the next load has replaced
  // CurrentWave.
  static std::vector<uint8_t> Samples() {
    return std::vector<uint8_t>(CurrentWave.samples, CurrentWave.samples + CurrentWave.sampleLength);
  }
  // What the engine makes of `input` on its own, with the mode in force.
  std::vector<uint8_t> Expanded(const std::string& input, INT16 ratio) {
    // The reference run gets a file of its own and so leaves UNTITLED.WAV alone. Call this after
    // Do it, while the dialog's quality mode is still in force. A failed load gives an empty
    // vector, which matches no real result.
    const std::string output = Path("reference.wav");
    EXPECT_EQ(TimeExpandFile(0, output.c_str(), input.c_str(), ratio), 1);
    WaveRecord wave{};
    if (LoadWaveFile(output.c_str(), &wave) != 1) return {};
    std::vector<uint8_t> samples(wave.samples, wave.samples + wave.sampleLength);
    ReleaseWave(&wave);
    return samples;
  }
};

TEST_F(TimeDialog, StartsFromTheSettings) {
  // The list has entries 0 to 8; -1 and 9 lie just outside and must leave nothing selected.
  const struct {
    INT16 quality;
    LRESULT selected;
  } cases[] = {{4, 4}, {0, 0}, {8, 8}, {-1, CB_ERR}, {9, CB_ERR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    settings.timeExpandQuality = c.quality;
    Open("TimeStretchDlg", TIMEDLGSETPROC);
    EXPECT_EQ(Text(IDC_TIME_RATIO), "150%");
    EXPECT_EQ(Selected(IDC_TIME_QUALITY), c.selected);
    // The preset list opens on its first entry although the ratio is 150%, which is entry 3.
    EXPECT_EQ(Selected(IDC_TIME_RATIO_PRESETS), 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_TIME_RATIO_PRESETS, CB_GETCOUNT, 0, 0), 9);
    EXPECT_EQ(Entry(IDC_TIME_RATIO_PRESETS, 8), "400%");
    EXPECT_EQ(Entry(IDC_TIME_QUALITY, 0), "    fast-low");
    EXPECT_EQ(Entry(IDC_TIME_QUALITY, 8), "time slow-precise");
    // The next round needs a new dialog, since the settings are read when it opens.
    DestroyWindow(dialog);
  }
}

TEST_F(TimeDialog, WindowsOverItLeaveNoTrace) {
  LoadTone(22050);
  Open("TimeStretchDlg", TIMEDLGSETPROC);
  ExpectCoveringWindowsLeaveNoTrace(dialog, GetDlgItem(dialog, IDC_TIME_RATIO_PRESETS));
}

TEST_F(TimeDialog, PresetAndOnePercentButtons) {
  Open("TimeStretchDlg", TIMEDLGSETPROC);
  Choose(IDC_TIME_RATIO_PRESETS, 6);
  EXPECT_EQ(Text(IDC_TIME_RATIO), "250%");
  Press(IDC_TIME_MORE);
  EXPECT_EQ(Text(IDC_TIME_RATIO), "251%");
  Press(IDC_TIME_LESS);
  // Two presses take 251% to 249%, past the preset's 250%.
  Press(IDC_TIME_LESS);
  EXPECT_EQ(Text(IDC_TIME_RATIO), "249%");
  // Text without a number counts as 0, so one step up gives 1%.
  SetDlgItemText(dialog, IDC_TIME_RATIO, "abc");
  Press(IDC_TIME_MORE);
  EXPECT_EQ(Text(IDC_TIME_RATIO), "1%");
  EXPECT_EQ(settings.timeExpandRatio, 150) << "only Do it stores the ratio";
}

TEST_F(TimeDialog, DoItExpandsIntoUntitledAndLoadsIt) {
  LoadTone(22050);
  // Taken before Do it, which points currentFilePath at the expanded file.
  const std::string input = currentFilePath;
  Open("TimeStretchDlg", TIMEDLGSETPROC);
  Choose(IDC_TIME_RATIO_PRESETS, 5);  // 200%
  Choose(IDC_TIME_QUALITY, 1);
  Press(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_STREQ(currentFilePath, kExpandedFile);
  EXPECT_EQ(settings.timeExpandRatio, 200);
  EXPECT_EQ(settings.timeExpandQuality, 1);
  EXPECT_NE(IniText().find("Ratio=200"), std::string::npos);
  ASSERT_EQ(CurrentWave.loaded, 1);
  const std::vector<uint8_t> once = Samples();
  EXPECT_EQ(once, Expanded(input, 200));
  // Twice 22050 is 44100, but the passes end before the last frames of the input, so the bound is
  // a little lower.
  EXPECT_GT(once.size(), 40000u);

  // Expanding the result again reads a copy of it, never the file being
  // written, and leaves no copy behind.
  const std::string first = WriteWave("first.wav", 1, 8, 22050, once);
  Open("TimeStretchDlg", TIMEDLGSETPROC);
  Choose(IDC_TIME_RATIO_PRESETS, 3);  // 150%
  Press(IDOK);
  ASSERT_EQ(CurrentWave.loaded, 1);
  EXPECT_EQ(Samples(), Expanded(first, 150));
  // The ratio is 1.5; 1.4 allows for the same shortfall at the end.
  EXPECT_GT(Samples().size(), once.size() * 14 / 10);
  // OF_EXIST only tests for the file, so HFILE_ERROR means that the copy is gone.
  OFSTRUCT info{};
  EXPECT_EQ(OpenFile(kExpandSourceCopy, &info, OF_EXIST), HFILE_ERROR);
  EXPECT_TRUE(Boxes().empty());
}

// Expanding UNTITLED.WAV onto itself: a run the user stops, or one that
// fails on a full disk, leaves the sound it was made from in UNTITLED.WAV.
TEST_F(TimeDialog, AStoppedOrFailedExpansionOfUntitledKeepsTheSoundItWasMadeFrom) {
  LoadTone(22050);
  Open("TimeStretchDlg", TIMEDLGSETPROC);
  // This first run makes UNTITLED.WAV the current sound, so the runs below have the same file as
  // source and target.
  Press(IDOK);
  ASSERT_STREQ(currentFilePath, kExpandedFile);
  const std::string untitled = Path(kExpandedFile);
  const std::vector<uint8_t> before = morvelo::test::ReadFileBytes(untitled);
  ASSERT_GT(before.size(), 30000u);
  const std::vector<uint8_t> samples = Samples();

  auto stopAtSecondStep = std::make_shared<morvelo::test::ProgressRecorder>();
  // Stopping at the second step breaks off a run that is already under way.
  stopAtSecondStep->stopFromStep = 2;
  const auto previous = velkat10::SetProgressReporter(stopAtSecondStep);
  Open("TimeStretchDlg", TIMEDLGSETPROC);
  Press(IDOK);
  // Put back at once, or the disk-full run below would be stopped by the user break instead.
  velkat10::SetProgressReporter(previous);
  EXPECT_EQ(morvelo::test::ReadFileBytes(untitled), before);
  ASSERT_EQ(CurrentWave.loaded, 1);
  EXPECT_EQ(Samples(), samples);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().caption, "User-break");

  // Room for the copy of the sound, not for its expansion.
  const int status = morvelo::test::RunWithFileSizeLimit(static_cast<long>(before.size()) + 4096, [&] {
    Open("TimeStretchDlg", TIMEDLGSETPROC);
    Press(IDOK);
    return 0;
  });
  // The lambda returns 0 whatever the dialog did, so this shows only that it ran to its end; the
  // checks below judge the result.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(morvelo::test::ReadFileBytes(untitled), before);
  OFSTRUCT info{};
  EXPECT_EQ(OpenFile(kExpandSourceCopy, &info, OF_EXIST), HFILE_ERROR);
  // A leftover temporary file would show up as a name that starts with a dot.
  for (const std::string& name : morvelo::test::FolderNames(dir.string()))
    EXPECT_NE(name.front(), '.') << name << " left behind";
}

TEST_F(TimeDialog, RatiosOfZeroOrLessAreRefused) {
  LoadTone(2205);
  const std::string kept = currentFilePath;
  for (const char* ratio : {"0%", "-20%", "abc"}) {
    SCOPED_TRACE(ratio);
    // Boxes pile up over the rounds, so each round counts from where it began.
    const size_t before = Boxes().size();
    Open("TimeStretchDlg", TIMEDLGSETPROC);
    SetDlgItemText(dialog, IDC_TIME_RATIO, ratio);
    Press(IDOK);
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().text, "The ratio must be above 0%.");
    EXPECT_FALSE(Ended());
    EXPECT_EQ(settings.timeExpandRatio, 150);
    EXPECT_EQ(currentFilePath, kept);
    // A refused ratio leaves the dialog open, so the test has to close it.
    DestroyWindow(dialog);
  }
}

TEST_F(TimeDialog, NoQualitySelectedKeepsTheFrameLength) {
  LoadTone(4410);
  // Mode 3 has a frame length of 2000. With no entry selected, Do it must keep that mode, not fall
  // back to another.
  SelectQualityMode(3);
  settings.timeExpandQuality = -1;
  Open("TimeStretchDlg", TIMEDLGSETPROC);
  Press(IDOK);
  EXPECT_EQ(settings.timeExpandQuality, -1);
  EXPECT_EQ(TimeExpandFrameLength(), 2000);
  EXPECT_TRUE(Ended());
}

TEST_F(TimeDialog, CancelChangesNothing) {
  LoadTone(2205);
  const std::string kept = currentFilePath;
  Open("TimeStretchDlg", TIMEDLGSETPROC);
  // Both choices differ from the settings, so storing either one would show; preset 8 is the 400%
  // looked for in the ini text.
  Choose(IDC_TIME_RATIO_PRESETS, 8);
  Choose(IDC_TIME_QUALITY, 0);
  Press(IDCANCEL);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(settings.timeExpandRatio, 150);
  EXPECT_EQ(settings.timeExpandQuality, 4);
  EXPECT_EQ(currentFilePath, kept);
  EXPECT_EQ(IniText().find("Ratio=400"), std::string::npos);
}

}  // namespace

namespace {

// Time Expand in the main window: the player is asked to stop, the modal dialog
// runs on the keyboard alone, and its result becomes the current sound.
TEST_F(TimeDialog, FromTheMainWindowByKeyboard) {
  LoadTone(11025);
  SelectQualityMode(0);
  settings.timeExpandQuality = 0;
  // The command F6 stands for (the test's loop has no accelerators).
  PostMessage(mainWindow, WM_COMMAND, IDM_TIMEEXPAND, 0);
  for (int i = 0; i < 4; ++i) Key(VK_TAB);  // Do it, Cancel, Help, "<" to ">"
  // Space presses the focused ">" button, taking 150% to 151%.
  Key(VK_SPACE);
  Chord({VK_MENU, 'D'});
  // Lets the message loop work through the queued command and keys and finish the expansion before
  // the checks.
  RunFor(500);
  EXPECT_EQ(settings.timeExpandRatio, 151);
  EXPECT_STREQ(currentFilePath, kExpandedFile);
  EXPECT_EQ(CurrentWave.loaded, 1);
  EXPECT_GT(CurrentWave.sampleLength, 11025u);
}

}  // namespace
