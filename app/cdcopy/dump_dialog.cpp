// DUMPDLGPROC: the CD copy dialog's initialisation, painting, position
// timer and commands.
#include "cdcopy/cdcopy.h"
#include "cdcopy/dump_lists.h"
#include "cdcopy/trackpos.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "settings/settings.h"
#include "shell/file_dialogs.h"
#include "shell/shell.h"
#include "velkat10/paint_background.h"
#include "velkat10/velkat10.h"

// Runs the copy dialog from its messages. Initialisation reads the disc, fills the lists and
// starts the timer; ticks show the head position and pass it to the bar; commands change, play or
// copy the positions in the settings record. A handler that changes start or end finishes with a
// refresh, which derives the total and size from the record and tells the bar to repaint.
int (*cdAskSaveFileName)(HWND owner, LPSTR path) = AskSaveFileName;

namespace {

void SetText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }

// Start and end of the current track, the range one sector past its end.
void TakeTrack(int track) {
  // The entry after a track is where it ends, so the last track needs the disc's end entry behind
  // it. Entries at 1000 and 5000 give a copy of 1000 to 5000 and a range of 1000 to 5001, whose
  // length stays positive even when both entries are zero.
  settings.cdCopyStart = EntrySector(track);
  settings.cdCopyEnd = EntrySector(track + 1);
  settings.cdRangeStart = settings.cdCopyStart;
  settings.cdRangeEnd = settings.cdCopyEnd + 1;
}

void Initialise(HWND dialog) {
  cdCurrentTrack = 0;
  GETCDDRVLETTER(&cdDriveCount, &cdFirstDrive);
  // Must come before TakeTrack, which reads the table filled here.
  RefreshTrackList(dialog);
  FillFormatLists(dialog);
  SetTimer(dialog, CDDUMP_TIMER, CDDUMP_TICK_MS, nullptr);
  // Track 0 reads entry 0, the zero address: start -150 and end the first
  // sector of track 1 until the user picks a track.
  TakeTrack(cdCurrentTrack);
  FullDumpRefresh(dialog);
  CENTERDLG(dialog);
}

void Tick(HWND dialog) {
  ++cdTickCounter;
  // Unchanged by a query that could not run (no DOS memory for it).
  constexpr LONG kNoPosition = -0x7FFFFFFF;
  LONG position = kNoPosition;
  const DeviceStatus status = GETAUDIOHEADPOS(&position);
  char text[32];
  if (status & CDSTATUS_ERROR) {
    wsprintf(text, "Err:%d", status & 255);
    SetText(dialog, IDC_CD_POSITION, text);
    return;
  }
  if (position == kNoPosition) {
    SetText(dialog, IDC_CD_POSITION, "--:--.--");
    return;
  }
  DiscTimeText(position, text);
  SetText(dialog, IDC_CD_POSITION, text);
  // At or past: ticks without a disc count too, and a disc put in then is
  // read at the first good tick.
  if (cdTickCounter >= CDDUMP_TRACK_REFRESH_TICKS) {
    RefreshTrackList(dialog);
    cdTickCounter = 0;
  }
  if (trackPosWindow) PostMessage(trackPosWindow, TPM_POSITION, 0, position);
}

void Play(LONG start, LONG count) {
  STOPCD();
  PLAYCD(start, count);
}

void HeadInto(LONG* field, HWND dialog) {
  // Preset with the old value, so a query that writes nothing leaves the field unchanged.
  LONG position = *field;
  GETAUDIOHEADPOS(&position);
  *field = position;
  FullDumpRefresh(dialog);
}

void Save(HWND dialog) {
  WriteSettings();
  STOPCD();
  ReadFormatLists(dialog);
  PLAYCD(settings.cdCopyStart, 2);
  // Cancelling ends here with the settings already written and no copy made.
  if (!cdAskSaveFileName(dialog, settings.currentFilePath)) return;
  STOPCD();
  // The cast lays CdDumpParams over the start of the settings record, so moving or resizing a
  // field there must be matched in both types.
  DUMPCDAUDIOSECTORS(dialog, reinterpret_cast<CdDumpParams*>(&settings));
}

void TypedTime(HWND dialog, int id) {
  if (WritingTimeEdit()) return;
  char text[28];
  GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
  BOOL clamped = FALSE;
  const LONG sector = TypedDiscTime(text, &clamped);
  (id == IDC_CD_START ? settings.cdCopyStart : settings.cdCopyEnd) = sector;
  // Typed text is replaced only when a number was out of range: 1:75:10 has its seconds cut to 59
  // and gives (1 * 60 + 59) * 75 + 10 - 150 = 8785.
  if (clamped) WriteTimeEdit(dialog, id, sector);
  LightDumpRefresh(dialog);
}

void Command(HWND dialog, WPARAM id, WORD notification) {
  switch (id) {
    case IDCANCEL:
      KillTimer(dialog, CDDUMP_TIMER);
      EndDialog(dialog, 1);
      WriteSettings();
      return;
    case IDC_CD_BITS:
    case IDC_CD_RATE:
    case IDC_CD_CHANNEL:
      if (notification == CBN_SELCHANGE) FullDumpRefresh(dialog);
      return;
    case IDC_CD_TRACKS: {
      if (notification != CBN_SELCHANGE) return;
      const int track = SelectedTrack(dialog);
      if (!track) return;
      TakeTrack(track);
      FullDumpRefresh(dialog);
      // Lets RefreshTrackList select the track again after a rebuild and lets clicks on the bar
      // play.
      cdCurrentTrack = static_cast<WORD>(track);
      return;
    }
    case IDC_CD_PLAY_TRACK: {
      const int track = SelectedTrack(dialog);
      if (track) Play(EntrySector(track), EntrySector(track + 1) - EntrySector(track));
      return;
    }
    case IDC_CD_FIX_START: HeadInto(&settings.cdCopyStart, dialog); return;
    case IDC_CD_FIX_END: HeadInto(&settings.cdCopyEnd, dialog); return;
    case IDC_CD_STOP: STOPCD(); return;
    // The ends are heard for one second each.
    case IDC_CD_PLAY_START: Play(settings.cdCopyStart, platform::mscdex::kFramesPerSecond); return;
    case IDC_CD_PLAY_END:
      // With the end at 5000 this plays the 75 sectors from 4925 on.
      Play(settings.cdCopyEnd - platform::mscdex::kFramesPerSecond, platform::mscdex::kFramesPerSecond);
      return;
    case IDC_CD_PLAY_RANGE: Play(settings.cdCopyStart, settings.cdCopyEnd - settings.cdCopyStart); return;
    case IDC_CD_SAVE: Save(dialog); return;
    case IDC_CD_START:
    case IDC_CD_END:
      if (notification == EN_CHANGE) TypedTime(dialog, id);
      return;
    case IDC_CD_HELP: ShowHelpTopic(dialog, "CD-Dump"); return;
    default: return;
  }
}

}  // namespace

BOOL CALLBACK DUMPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Initialise(dialog);
      return TRUE;
    case WM_PAINT:
      PaintClientBackground(dialog);
      return FALSE;
    case WM_TIMER:
      if (wParam == CDDUMP_TIMER) Tick(dialog);
      return FALSE;
    case WM_COMMAND:
      // 16-bit message layout: wParam is the whole control id and the notification sits in the
      // high word of lParam.
      Command(dialog, wParam, HIWORD(lParam));
      return FALSE;
    case WM_CLOSE:
      Command(dialog, IDCANCEL, 0);
      return TRUE;
    default:
      return FALSE;
  }
}
