// FILTERDLGSETPROC: sets the band's edges, saves them and filters the
// current wave in place.
#include "shell/filter_dialog.h"

#include <cstdio>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/user.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "processing/filter.h"
#include "settings/settings.h"
#include "shell/dialog_items.h"
#include "shell/processing_dialog.h"
#include "shell/sample_view.h"
#include "shell/shell.h"
#include "velkat10/velkat10.h"
#include "wave/current_wave.h"

namespace {

// TakePreset scans the edges back out of these texts, so each must begin with two decimal numbers,
// low edge first. The part in parentheses is only shown: 30 to 120 doubles twice, hence two
// octaves.
constexpr const char* kPresets[] = {"30 120 (2oct)",  "45 180 (2oct)",  "60 240 (2oct)",  "100 400 (2oct)",
                                    "200 800 (2oct)", "50 400 (3oct)",  "75 600 (3oct)",  "100 800 (3oct)",
                                    "150 1200 (3oct)", "200 1600 (3oct)"};

// The field's leading decimal number from its first five characters,
// within 16 bits.
INT16 ReadEdge(HWND dialog, int field) { return ReadNumberItem(dialog, field, 6); }

// The unit does no harm when the field is read back, as ReadEdge takes only the leading number:
// "120 Hz" gives 120.
void WriteEdge(HWND dialog, int field, int hertz) {
  char text[24];
  wsprintf(text, "%d Hz", hertz);
  SetDlgItemText(dialog, field, text);
}

void Initialise(HWND dialog) {
  WriteEdge(dialog, IDC_FILTER_LOW, settings.filterLowEdge);
  WriteEdge(dialog, IDC_FILTER_HIGH, settings.filterHighEdge);
  AddComboItems(dialog, IDC_FILTER_PRESETS, kPresets);
  CENTERDLG(dialog);
}

// Only fills the two fields; nothing is saved or filtered until DoIt runs. With no preset
// selected, or a text without two numbers, the fields keep what they hold.
void TakePreset(HWND dialog) {
  char text[kComboTextSize];
  if (!SelectedComboText(dialog, IDC_FILTER_PRESETS, text)) return;
  int lower = 0, upper = 0;
  if (std::sscanf(text, "%d %d", &lower, &upper) != 2) return;
  WriteEdge(dialog, IDC_FILTER_LOW, lower);
  WriteEdge(dialog, IDC_FILTER_HIGH, upper);
}

// The four buttons that move an edge by one hertz.
struct EdgeStep {
  int button, field, by;
};
constexpr EdgeStep kSteps[] = {{IDC_FILTER_LOW_MORE, IDC_FILTER_LOW, 1},
                               {IDC_FILTER_LOW_LESS, IDC_FILTER_LOW, -1},
                               {IDC_FILTER_HIGH_MORE, IDC_FILTER_HIGH, 1},
                               {IDC_FILTER_HIGH_LESS, IDC_FILTER_HIGH, -1}};

// The result tells the caller whether `id` was one of the four step buttons.
bool Step(HWND dialog, WPARAM id) {
  for (const EdgeStep& step : kSteps) {
    if (id != static_cast<WPARAM>(step.button)) continue;
    // Steps from what the field holds now, typed or preset, not from the saved setting. The range
    // is not checked here: 1 stepped down shows 0, which EdgesUsable refuses later.
    WriteEdge(dialog, step.field, ReadEdge(dialog, step.field) + step.by);
    return true;
  }
  return false;
}

// Edges the filter cannot design for, or a band that would let nothing
// through, are refused here, before anything is saved, with the dialog kept
// open for a correction.
bool EdgesUsable(HWND dialog, INT16 lower, INT16 upper) {
  // The limit follows from the design rate, not from the rate of the loaded sound.
  const INT16 highest = HighestFilterEdge(FILTER_DESIGN_RATE);
  char text[96];
  int field = 0;
  // The low edge is tested first, so when both are out of range the focus goes to the low field.
  if (lower < 1 || lower > highest) {
    field = IDC_FILTER_LOW;
  } else if (upper < 1 || upper > highest) {
    field = IDC_FILTER_HIGH;
  }
  if (field) {
    wsprintf(text, "The frequencies must lie between 1 and %d Hz.", static_cast<int>(highest));
  } else if (lower >= upper) {
    // Equal edges end up here too: 200 and 200 leave no band.
    lstrcpy(text, "The low frequency must be below the high frequency.");
    field = IDC_FILTER_LOW;
  } else {
    return true;
  }
  MessageBox(dialog, text, "Filter", MB_OK | MB_ICONEXCLAMATION);
  // Done after the box has closed, so the user returns to the field to correct.
  SetFocus(GetDlgItem(dialog, field));
  return false;
}

// Needs a loaded sound, since it uses CurrentWave unchecked; RunMainCommand keeps the dialog from
// opening without one.
void DoIt(HWND dialog) {
  const INT16 lower = ReadEdge(dialog, IDC_FILTER_LOW);
  const INT16 upper = ReadEdge(dialog, IDC_FILTER_HIGH);
  if (!EdgesUsable(dialog, lower, upper)) return;
  settings.filterLowEdge = lower;
  settings.filterHighEdge = upper;
  WriteSettings();
  BandPassFilter(dialog, CurrentWave.samples, static_cast<LONG>(CurrentWave.sampleLength), lower, upper,
                 FILTER_DESIGN_RATE);
  // The samples were changed in place, so the view must be drawn again.
  RefreshSampleView();
  EndDialog(dialog, 1);
}

constexpr ProcessingDialog kFilterDialog = {.presets = IDC_FILTER_PRESETS, .help = IDC_FILTER_HELP,
                                            .helpTopic = "Filter", .initialise = Initialise,
                                            .takePreset = TakePreset, .step = Step, .run = DoIt};

}  // namespace

// The message handling is shared; what is particular to this dialog reaches it through the control
// ids and callbacks in kFilterDialog.
BOOL CALLBACK FILTERDLGSETPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return ProcessingDialogMessage(kFilterDialog, dialog, message, wParam, lParam);
}
