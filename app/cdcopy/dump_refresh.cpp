// The dialog's refreshes: format lists into the settings record, end kept
// above start, the time edits, total, size and the bar.
#include "cdcopy/cdcopy.h"
#include "cdcopy/dump_lists.h"
#include "cdcopy/trackpos.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "settings/settings.h"

namespace {

// Brings the dialog in line with the settings record after a change: the selected formats go into
// the record first, then end is corrected, and total and size are computed from the result. Both
// public refreshes share one routine.
void SetText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }

void Refresh(HWND dialog, bool rewriteEdits) {
  ReadFormatLists(dialog);
  // Start wins: 9000 with an end of 5000 moves end to 9001, so the length below is at least 1.
  if (settings.cdCopyEnd <= settings.cdCopyStart) settings.cdCopyEnd = settings.cdCopyStart + 1;
  char text[64];
  if (rewriteEdits) {
    WriteTimeEdit(dialog, IDC_CD_START, settings.cdCopyStart);
    WriteTimeEdit(dialog, IDC_CD_END, settings.cdCopyEnd);
  }
  const LONG length = settings.cdCopyEnd - settings.cdCopyStart;
  DurationText(length, text);
  SetText(dialog, IDC_CD_TOTAL, text);
  wsprintf(text, "%ld kb",
           CopySizeKb(length, settings.cdCopyBits, settings.cdCopyRate, settings.cdCopyChannelMode));
  SetText(dialog, IDC_CD_SIZE, text);
  if (trackPosWindow) PostMessage(trackPosWindow, TPM_POSITION, 1, 0);
}

}  // namespace

void FullDumpRefresh(HWND dialog) { Refresh(dialog, true); }

void LightDumpRefresh(HWND dialog) { Refresh(dialog, false); }
