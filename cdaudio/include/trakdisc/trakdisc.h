// TRAKDISC, the CD audio library: Red Book time conversions, device
// requests to the CD driver through DPMI, drive, disc and track queries,
// and the dejittered extraction of digital audio into WAVE files. Programs
// bind these exports by ordinal (trakdisc.def); INITRIFFHEAD is declared in
// riffhead.h.
#pragma once

#include "platform/mscdex_request.h"
#include "platform/windef.h"
#include "trakdisc/riffhead.h"

#pragma GCC visibility push(default)

// Minute (signed 16-bit) in bits 16-31, second in bits 8-15, frame in bits
// 0-7: in memory frame, second, minute, 0, as the drive delivers it.
using RedbookAddress = DWORD;
// Status word of a device request: bit 15 error (code in the low byte),
// bit 9 busy, bit 8 done.
using DeviceStatus = WORD;

constexpr DeviceStatus CDSTATUS_ERROR = platform::mscdex::request::kStatusError;
constexpr DeviceStatus CDSTATUS_BUSY = platform::mscdex::request::kStatusBusy;
constexpr DeviceStatus CDSTATUS_DONE = platform::mscdex::request::kStatusDone;

#pragma pack(push, 1)
// One entry of the caller's track table, indexed by track number; the
// entry after the last track holds the end of the disc.
struct TrackEntry {
  RedbookAddress start;
  BYTE control;
};

struct DiscInfo {
  INT16 firstTrack;
  INT16 lastTrack;
  RedbookAddress leadOut;
};

// The copy parameters: the main program's settings record, of which the
// library reads only these fields at these offsets.
struct CdDumpParams {
  DWORD rate;           // 11025, 22050 or 44100
  INT16 bits;           // 8 or 16
  INT16 channelMode;    // ChannelMode
  BYTE notRead1[12];
  LONG startSector;     // HSG, first sector asked for
  LONG endSector;       // HSG, first sector not asked for
  BYTE notRead2[264];
  char path[256];       // output file, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(TrackEntry) == 5);
static_assert(sizeof(DiscInfo) == 8);
static_assert(offsetof(CdDumpParams, startSector) == 20);
static_assert(offsetof(CdDumpParams, endSector) == 24);
static_assert(offsetof(CdDumpParams, path) == 292);

enum ChannelMode : INT16 {
  Mono = 0,
  MonoPhase = 1,
  Left = 2,
  Right = 3,
  Stereo = 4,
};

extern "C" {

int WINAPI LibMain(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);
int WINAPI WEP(int exitType);

// Red Book time conversions.
RedbookAddress WINAPI SECTOR2REDBOOK(LONG sector);
LONG WINAPI REDBOOK2SECTOR(RedbookAddress address);
LPSTR WINAPI REDBOOK2STR(RedbookAddress address);  // one buffer of the library, overwritten by every call

// Drive, disc and track queries.
WORD WINAPI GETCDDRVLETTER(WORD FAR* count, WORD FAR* firstDrive);
WORD WINAPI GETCDSTATUS(void);
DeviceStatus WINAPI STOPCD(void);
DeviceStatus WINAPI PLAYCD(LONG startSector, LONG sectorCount);
DeviceStatus WINAPI OPENCLOSECMD(WORD command);
WORD WINAPI OPENORCLOSEDOOR(void);
void WINAPI CLOSETRAY(void);
void WINAPI OPENTRAY(void);
DeviceStatus WINAPI GETAUDIODISKINFO(INT16 FAR* firstTrack, INT16 FAR* lastTrack, RedbookAddress FAR* leadOut);
DeviceStatus WINAPI GETAUDIOTRACKINFO(INT16 track, RedbookAddress FAR* start, INT16 FAR* control);
DeviceStatus WINAPI GETAUDIOHEADPOS(LONG FAR* sector);
DeviceStatus WINAPI GET2AUDIOHEADPOS(LONG FAR* sector);
DeviceStatus WINAPI GETVOLSIZE(DWORD FAR* size);
WORD WINAPI GETCDHEAD(TrackEntry FAR* table, DiscInfo FAR* info);

// Extraction.
void WINAPI DUMPCDAUDIOSECTORS(HWND owner, CdDumpParams FAR* params);
DeviceStatus WINAPI GETCDSECTOR(LONG startSector, WORD count);
void WINAPI TESTDPMIMEMORY(void);

}  // extern "C"

#pragma GCC visibility pop
