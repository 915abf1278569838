// The track list of the copy dialog, rebuilt from the disc's track table.
#include "cdcopy/cdcopy.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/user_controls.h"

TrackEntry cdTrackTable[CD_TRACK_TABLE_SIZE];
DiscInfo cdDiscInfo;
WORD cdDriveCount;
WORD cdFirstDrive;
WORD cdCurrentTrack = 1;
WORD cdTickCounter;

namespace {

// The last track must leave room for the entry after it (the end of the
// disc) inside the table.
bool ValidDisc(const DiscInfo& info) {
  return info.firstTrack >= 1 && info.lastTrack >= info.firstTrack && info.lastTrack < CD_TRACK_TABLE_SIZE - 1;
}

}  // namespace

void RefreshTrackList(HWND dialog) {
  DiscInfo info{};
  if (!GETCDHEAD(cdTrackTable, &info) || !ValidDisc(info)) {
    // No usable table: the list stays empty and a pick reads no stale entry
    // of an earlier disc.
    for (auto& entry : cdTrackTable) entry = TrackEntry{};
    info = DiscInfo{};
  }
  cdDiscInfo = info;
  const HWND list = GetDlgItem(dialog, IDC_CD_TRACKS);
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  if (cdDiscInfo.lastTrack > 0) {
    for (int t = cdDiscInfo.firstTrack; t <= cdDiscInfo.lastTrack; ++t) {
      // Both texts come from the library's one buffer: copy the first.
      char start[32], length[32], item[96];
      lstrcpy(start, REDBOOK2STR(cdTrackTable[t].start));
      DurationText(EntrySector(t + 1) - EntrySector(t), length);
      wsprintf(item, "%2d %10s %10s", t, start, length);
      SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
  }
  SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(cdCurrentTrack - cdDiscInfo.firstTrack), 0);
}

// Items run from the disc's first track, which is not always track 1.
int SelectedTrack(HWND dialog) {
  const LRESULT index = SendMessage(GetDlgItem(dialog, IDC_CD_TRACKS), CB_GETCURSEL, 0, 0);
  if (index < 0 || cdDiscInfo.lastTrack <= 0) return 0;
  const int track = static_cast<int>(index) + cdDiscInfo.firstTrack;
  return track <= cdDiscInfo.lastTrack ? track : 0;
}
