// TIMEDLGSETPROC: picks the ratio (typed, from a preset, or one percent at a
// time) and the quality mode, saves both, and expands the current file.
#include "shell/time_dialog.h"

#include <cstdlib>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/replace_file.h"
#include "platform/user.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "processing/timeexpand.h"
#include "settings/settings.h"
#include "shell/dialog_items.h"
#include "shell/processing_dialog.h"
#include "shell/shell.h"
#include "velkat10/velkat10.h"

namespace {

constexpr const char* kRatioPresets[] = {"110%", "120%", "130%", "150%", "170%",
                                         "200%", "250%", "300%", "400%"};
constexpr const char* kQualityModes[] = {"    fast-low",  "    medium",  "    slow-precise",
                                         "snd fast-low",  "snd medium",  "snd slow-precise",
                                         "time fast-low", "time medium", "time slow-precise"};

// The ratio field's leading decimal number, within 16 bits.
INT16 ReadRatio(HWND dialog) { return ReadNumberItem(dialog, IDC_TIME_RATIO, 20); }

void WriteRatio(HWND dialog, int ratio) {
  char text[24];
  wsprintf(text, "%d%%", ratio);
  SetDlgItemText(dialog, IDC_TIME_RATIO, text);
}

void Initialise(HWND dialog) {
  WriteRatio(dialog, settings.timeExpandRatio);
  AddComboItems(dialog, IDC_TIME_RATIO_PRESETS, kRatioPresets);
  AddComboItems(dialog, IDC_TIME_QUALITY, kQualityModes);
  const INT16 quality = settings.timeExpandQuality;
  SendDlgItemMessage(dialog, IDC_TIME_QUALITY, CB_SETCURSEL, quality >= 0 && quality <= 8 ? quality : -1, 0);
  SendDlgItemMessage(dialog, IDC_TIME_RATIO_PRESETS, CB_SETCURSEL, 0, 0);
  CENTERDLG(dialog);
}

void TakePreset(HWND dialog) {
  char text[kComboTextSize];
  if (!SelectedComboText(dialog, IDC_TIME_RATIO_PRESETS, text)) return;
  WriteRatio(dialog, static_cast<int>(std::strtol(text, nullptr, 10)));
}

bool SameFile(LPCSTR a, LPCSTR b) {
  OFSTRUCT first{}, second{};
  if (OpenFile(a, &first, OF_PARSE) == HFILE_ERROR || OpenFile(b, &second, OF_PARSE) == HFILE_ERROR)
    return lstrcmpi(a, b) == 0;
  return lstrcmpi(first.szPathName, second.szPathName) == 0;
}

// Copies the file byte for byte; false (nothing left behind, the old `to`
// kept) when it cannot.
bool CopyWholeFile(LPCSTR from, LPCSTR to) {
  const HFILE in = _lopen(from, OF_READ);
  if (in == HFILE_ERROR) return false;
  const HFILE out = platform::CreateReplacement(to);
  if (out == HFILE_ERROR) {
    _lclose(in);
    return false;
  }
  static char buffer[32768];
  bool ok = true;
  for (;;) {
    const UINT got = _lread(in, buffer, sizeof buffer);
    if (got == static_cast<UINT>(HFILE_ERROR)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    if (_lwrite(out, buffer, got) != got) {
      ok = false;
      break;
    }
  }
  _lclose(in);
  if (!ok) {
    platform::AbandonReplacement(out);
    return false;
  }
  return _lclose(out) == 0;
}

// The engine must never read the file it writes: when the current file is
// the output already (an expansion of an expansion), it reads a copy. A run
// that is stopped or fails then must not cost the sound it was made from:
// the copy goes back.
void ExpandCurrentFile(HWND dialog, INT16 ratio) {
  if (!SameFile(currentFilePath, kExpandedFile)) {
    TimeExpandFile(dialog, kExpandedFile, currentFilePath, ratio);
    return;
  }
  if (!CopyWholeFile(currentFilePath, kExpandSourceCopy)) {
    MessageBox(dialog, "Failed to copy the current file for the expansion.", "Time expansion",
               MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const int produced = TimeExpandFile(dialog, kExpandedFile, kExpandSourceCopy, ratio);
  if (produced && TimeExpandWasStopped()) CopyWholeFile(kExpandSourceCopy, kExpandedFile);
  OFSTRUCT info{};
  OpenFile(kExpandSourceCopy, &info, OF_DELETE);
}

void DoIt(HWND dialog) {
  const INT16 ratio = ReadRatio(dialog);
  // The engine stretches by ratio/100; nothing comes of 0 or less.
  if (ratio <= 0) {
    MessageBox(dialog, "The ratio must be above 0%.", "Time expansion", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, IDC_TIME_RATIO));
    return;
  }
  const LRESULT quality = SendDlgItemMessage(dialog, IDC_TIME_QUALITY, CB_GETCURSEL, 0, 0);
  settings.timeExpandQuality = static_cast<INT16>(quality == CB_ERR ? -1 : quality);
  SelectQualityMode(static_cast<UINT>(settings.timeExpandQuality));
  settings.timeExpandRatio = ratio;
  WriteSettings();
  ExpandCurrentFile(dialog, ratio);
  lstrcpy(currentFilePath, kExpandedFile);
  LoadCurrentFile();
  EndDialog(dialog, 1);
}

// The buttons beside the ratio field move it by one percent.
bool Step(HWND dialog, WPARAM id) {
  if (id != IDC_TIME_LESS && id != IDC_TIME_MORE) return false;
  WriteRatio(dialog, ReadRatio(dialog) + (id == IDC_TIME_MORE ? 1 : -1));
  return true;
}

constexpr ProcessingDialog kTimeDialog = {.presets = IDC_TIME_RATIO_PRESETS, .help = IDC_TIME_HELP,
                                          .helpTopic = "Time-Expansion", .initialise = Initialise,
                                          .takePreset = TakePreset, .step = Step, .run = DoIt};

}  // namespace

BOOL CALLBACK TIMEDLGSETPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return ProcessingDialogMessage(kTimeDialog, dialog, message, wParam, lParam);
}
