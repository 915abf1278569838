// The band-pass filter dialog: its fields, the presets and the one-hertz
// buttons, the edges it refuses, and the filter over the current wave.
#include "shell/filter_dialog.h"

#include "dialog_fixture.h"
#include "processing/filter.h"
#include "shell/commands.h"

namespace {

using morvelo::test::ProcessingDialogTest;

// Opens the dialog over one second of 8-bit mono tone. The edges and the sound are set before
// Open, since the dialog fills its fields from the settings when it is created. The untouched copy
// in original lets a test tell whether the samples changed.
class FilterDialog : public ProcessingDialogTest {
 protected:
  void SetUp() override {
    ProcessingDialogTest::SetUp();
    settings.filterLowEdge = 100;
    settings.filterHighEdge = 1000;
    original = Tone(22050);
    HoldSound(original);
    Open("PassFilterDlg", FILTERDLGSETPROC);
  }
  std::vector<uint8_t> Samples() const {
    return std::vector<uint8_t>(CurrentWave.samples, CurrentWave.samples + CurrentWave.sampleLength);
  }
  std::vector<uint8_t> original;
};

TEST_F(FilterDialog, StartsFromTheSettingsWithTheTenPresets) {
  EXPECT_EQ(Text(IDC_FILTER_LOW), "100 Hz");
  EXPECT_EQ(Text(IDC_FILTER_HIGH), "1000 Hz");
  EXPECT_EQ(SendDlgItemMessage(dialog, IDC_FILTER_PRESETS, CB_GETCOUNT, 0, 0), 10);
  // No preset is selected at first, even though the fields already hold edges.
  EXPECT_EQ(Selected(IDC_FILTER_PRESETS), CB_ERR);
  EXPECT_EQ(Entry(IDC_FILTER_PRESETS, 0), "30 120 (2oct)");
  EXPECT_EQ(Entry(IDC_FILTER_PRESETS, 9), "200 1600 (3oct)");
}

TEST_F(FilterDialog, WindowsOverItLeaveNoTrace) {
  ExpectCoveringWindowsLeaveNoTrace(dialog, GetDlgItem(dialog, IDC_FILTER_PRESETS));
}

TEST_F(FilterDialog, PresetsAndOneHertzButtons) {
  Choose(IDC_FILTER_PRESETS, 8);
  EXPECT_EQ(Text(IDC_FILTER_LOW), "150 Hz");
  EXPECT_EQ(Text(IDC_FILTER_HIGH), "1200 Hz");
  // The steps run in sequence on the same fields, each second press undoing the first, so the
  // preset's edges are back at the end.
  const struct {
    int button;
    int field;
    const char* text;
  } steps[] = {{IDC_FILTER_HIGH_MORE, IDC_FILTER_HIGH, "1201 Hz"},
               {IDC_FILTER_HIGH_LESS, IDC_FILTER_HIGH, "1200 Hz"},
               {IDC_FILTER_LOW_LESS, IDC_FILTER_LOW, "149 Hz"},
               {IDC_FILTER_LOW_MORE, IDC_FILTER_LOW, "150 Hz"}};
  for (const auto& step : steps) {
    Press(step.button);
    EXPECT_EQ(Text(step.field), step.text) << step.button;
  }
  // Only the first five characters count.
  SetDlgItemText(dialog, IDC_FILTER_LOW, "123456 Hz");
  Press(IDC_FILTER_LOW_LESS);
  EXPECT_EQ(Text(IDC_FILTER_LOW), "12344 Hz");
}

TEST_F(FilterDialog, TypingIntoThePresetListChangesNothing) {
  // The preset list has an edit part the user can type into.
  EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDC_FILTER_PRESETS), GWL_STYLE) & 0x3, CBS_DROPDOWN);
  SetDlgItemText(dialog, IDC_FILTER_PRESETS, "30 120 (2oct)");
  // Sends the notification typing would cause. The text matches the first preset exactly, yet only
  // a selection from the list may fill the fields.
  SendMessage(dialog, WM_COMMAND, IDC_FILTER_PRESETS,
              MAKELONG(GetDlgItem(dialog, IDC_FILTER_PRESETS), CBN_EDITCHANGE));
  RunUntilIdle();
  EXPECT_EQ(Text(IDC_FILTER_LOW), "100 Hz");
  EXPECT_EQ(Text(IDC_FILTER_HIGH), "1000 Hz");
}

TEST_F(FilterDialog, DoItFiltersTheSoundInPlaceAndSavesTheEdges) {
  Choose(IDC_FILTER_PRESETS, 9);
  SetDlgItemText(dialog, IDC_FILTER_HIGH, "1600 Hz");
  Press(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(settings.filterLowEdge, 200);
  EXPECT_EQ(settings.filterHighEdge, 1600);
  const std::string ini = IniText();
  // The low edge is stored under Lowpass and the high edge under Highpass, so the keys name the
  // edges and not filter types.
  EXPECT_NE(ini.find("Lowpass=200"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Highpass=1600"), std::string::npos) << ini;

  // The same filter run directly on a copy gives the expected samples. The first comparison below
  // guards against both sides matching merely because nothing was filtered.
  std::vector<uint8_t> expected = original;
  BandPassFilter(0, expected.data(), static_cast<LONG>(expected.size()), 200, 1600, 22050);
  EXPECT_NE(Samples(), original);
  EXPECT_EQ(Samples(), expected);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FilterDialog, RefusesEdgesTheFilterCannotUse) {
  // The upper limit depends on the sound's sample rate, so the message is built from the filter's
  // own function instead of a fixed number.
  const std::string range =
      "The frequencies must lie between 1 and " + std::to_string(HighestFilterEdge(22050)) + " Hz.";
  const std::string order = "The low frequency must be below the high frequency.";
  const struct {
    const char* low;
    const char* high;
    // A reference is enough, because both strings outlive the table.
    const std::string& message;
  } cases[] = {{"0 Hz", "1000 Hz", range},   {"-5 Hz", "1000 Hz", range}, {"100 Hz", "20000 Hz", range},
               {"100 Hz", "x", range},       {"1000 Hz", "100 Hz", order}, {"500 Hz", "500 Hz", order}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.low) + " / " + c.high);
    // Message boxes add up over the rows, so each row checks for exactly one more than before.
    const size_t before = Boxes().size();
    SetDlgItemText(dialog, IDC_FILTER_LOW, c.low);
    SetDlgItemText(dialog, IDC_FILTER_HIGH, c.high);
    Press(IDOK);
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().text, c.message);
    // A refusal leaves the dialog open and both settings and sound untouched, which is why the
    // next row can go on with the same dialog.
    EXPECT_FALSE(Ended());
    EXPECT_EQ(settings.filterLowEdge, 100);
    EXPECT_EQ(settings.filterHighEdge, 1000);
    EXPECT_EQ(Samples(), original);
  }
}

TEST_F(FilterDialog, CancelChangesNothing) {
  Choose(IDC_FILTER_PRESETS, 0);
  Press(IDCANCEL);
  EXPECT_TRUE(Ended());
  // The preset changed only the fields; the settings are written by Do it, not by a pick.
  EXPECT_EQ(settings.filterLowEdge, 100);
  EXPECT_EQ(settings.filterHighEdge, 1000);
  EXPECT_EQ(Samples(), original);
}

}  // namespace

namespace {

// Does not open the dialog itself, unlike the class above, so that the main window's command is
// what brings it up.
class FilterCommand : public ProcessingDialogTest {};

// Band Pass Filter in the main window: the modal dialog, a preset picked
// with the keyboard, Do it, and the sound filtered in memory.
TEST_F(FilterCommand, FromTheMainWindowByKeyboard) {
  const std::vector<uint8_t> original = Tone(11025);
  HoldSound(original);
  settings.filterLowEdge = 100;
  settings.filterHighEdge = 1000;
  // The command F7 stands for (the test's loop has no accelerators).
  PostMessage(mainWindow, WM_COMMAND, IDM_FILTER, 0);
  // The command above is posted because a sent one would not return until the modal dialog had
  // ended. Alt+D then presses Do it from the keyboard.
  Chord({VK_MENU, 'D'});
  RunFor(500);
  EXPECT_EQ(settings.filterLowEdge, 100);
  EXPECT_EQ(settings.filterHighEdge, 1000);
  // The dialog is confirmed as it opened, so the expected result uses the edges set above, 100 and
  // 1000.
  std::vector<uint8_t> expected = original;
  BandPassFilter(0, expected.data(), static_cast<LONG>(expected.size()), 100, 1000, 22050);
  EXPECT_EQ(std::vector<uint8_t>(CurrentWave.samples, CurrentWave.samples + CurrentWave.sampleLength), expected);
  EXPECT_NE(expected, original);
}

}  // namespace
