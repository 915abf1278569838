// GETCDHEAD: the disc's track table in the caller's 101 entries, indexed
// by track number, with the end of the disc in the entry after the last
// track.
#include "trakdisc/requests.h"

using namespace trakdisc;

namespace {

// The caller's table has entries 0 to 100: tracks 1 to 99 and the end.
constexpr INT16 kLastTableTrack = 99;

}  // namespace

extern "C" WORD WINAPI GETCDHEAD(TrackEntry FAR* table, DiscInfo FAR* info) {
  INT16 first = info->firstTrack, last = info->lastTrack;
  RedbookAddress leadOut = info->leadOut;
  const DeviceStatus status = GETAUDIODISKINFO(&first, &last, &leadOut);
  // Without memory nothing was read, and the numbers in `info` are
  // whatever the caller had there: do not walk the table with them.
  if (!LastRequestSent()) return 0;
  info->firstTrack = first;
  info->lastTrack = last;
  info->leadOut = leadOut;
  if (ReportDeviceError(status)) return 0;
  // Track numbers from the drive are bytes; the table holds 101 entries.
  if (first < 0 || last > kLastTableTrack || first > last + 1) return 0;

  for (INT16 t = first; t <= last; ++t) {
    RedbookAddress start = table[t].start;
    INT16 control = table[t].control;
    const DeviceStatus trackStatus = GETAUDIOTRACKINFO(t, &start, &control);
    if (!LastRequestSent()) continue;
    ReportDeviceError(trackStatus);
    table[t].start = start;
    table[t].control = LOBYTE(control);
  }

  const INT16 end = static_cast<INT16>(last + 1);
  DWORD volumeSize = 0;
  GETVOLSIZE(&volumeSize);
  if (LastRequestSent()) table[end].start = SECTOR2REDBOOK(static_cast<LONG>(volumeSize) - platform::mscdex::kPregapFrames);
  return 1;
}
