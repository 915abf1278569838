// Drive, disc and track queries: one device request each, answered with
// the request's status word.
#include <cstring>

#include "platform/msgbox.h"
#include "platform/mscdex_request.h"
#include "trakdisc/requests.h"

using namespace trakdisc;
using namespace platform::mscdex::request;

namespace {

// The IOCTL header with room for a head-location control block behind it.
constexpr DWORD kIoctlRequestSize = 33;
// The head-location control block sits in the request block itself, right
// after the IOCTL header.
constexpr WORD kInlineControlOffset = kIoctlLength;

// Which command OPENORCLOSEDOOR sends next: 0 for open, 1 for close. It records the library's own
// commands and is not read from the drive.
WORD doorToggle = 0;
// Both blocks are allocated by the first GET2AUDIOHEADPOS and reused by later calls. A zero
// selector here means that neither is held.
DosBlock keptRequest;
DosBlock keptControl;

// The 1 returned has the error, busy and done bits all clear, so the status alone does not reveal
// the failure. Callers ask LastRequestSent() instead, which the note below turns false.
DeviceStatus NoMemory(UINT type) {
  MessageBox(0, "Could not Allocate Memory", "Error", type);
  NoteRequestSent(false);
  return 1;
}

// Every request carries 13 in its length byte, however long it is.
void FillIoctlInput(BYTE FAR* request, WORD controlOffset, WORD controlSegment, WORD controlSize) {
  request[kLengthAt] = kCommonLength;
  request[kCommandAt] = kIoctlInput;
  request[kModeAt] = 0;
  PutWord(request + kTransferOffsetAt, controlOffset);
  PutWord(request + kTransferSegmentAt, controlSegment);
  PutWord(request + kTransferCountAt, controlSize);
  PutWord(request + kStartSectorAt, 0);
  PutDword(request + kIoctlVolumeIdAt, 0);
}

// IOCTL INPUT with its own control block of `size` bytes: `control` holds
// the code and the input fields (`inputs` bytes of it are written) and gets
// the whole block back after the request, whatever its status.
DeviceStatus IoctlInput(BYTE* control, WORD size, WORD inputs) {
  // The driver runs in real mode and reaches memory by segment, so the caller's buffer is copied
  // into a DOS block and back.
  DosBlock request, block;
  if (!AllocateDosBlock(kIoctlRequestSize, request)) return NoMemory(MB_ICONINFORMATION);
  if (!AllocateDosBlock(size, block)) {
    FreeDosBlock(request);
    return NoMemory(MB_ICONINFORMATION);
  }
  // The offset is 0 because a DOS block begins exactly at its segment.
  FillIoctlInput(request.bytes, 0, block.segment, size);
  std::memcpy(block.bytes, control, inputs);
  const DeviceStatus status = SendDeviceRequest(request);
  std::memcpy(control, block.bytes, size);
  FreeDosBlock(block);
  FreeDosBlock(request);
  // True means that the request went out, not that it succeeded: a status with the error bit set
  // still counts as sent.
  NoteRequestSent(true);
  return status;
}

// A request of the short form: length byte, command code and `fill`'s
// command-specific fields.
template <typename Fill>
DeviceStatus ShortRequest(BYTE command, Fill fill) {
  DosBlock request;
  // Each short request gets a block of the play request's size, so `fill` may write the play
  // fields without a size of its own.
  if (!AllocateDosBlock(kPlayLength, request)) return NoMemory(MB_ICONINFORMATION);
  request.bytes[kLengthAt] = kCommonLength;
  request.bytes[kCommandAt] = command;
  fill(request.bytes);
  const DeviceStatus status = SendDeviceRequest(request);
  FreeDosBlock(request);
  NoteRequestSent(true);
  return status;
}

// Bytes of 128 and above come out negative: 99 stays 99, while 0xAA becomes -86.
INT16 WidenSigned(BYTE value) { return static_cast<INT16>(static_cast<int8_t>(value)); }

}  // namespace

extern "C" {

// This is more than a query: QueryDriveLetters also makes the first drive the target of all later
// requests.
WORD WINAPI GETCDDRVLETTER(WORD FAR* count, WORD FAR* firstDrive) {
  WORD drives = 0, first = 0;
  QueryDriveLetters(drives, first);
  *count = drives;
  *firstDrive = first;
  return first;
}

WORD WINAPI GETCDSTATUS(void) { return 1; }

DeviceStatus WINAPI STOPCD(void) {
  return ShortRequest(kStopAudio, [](BYTE FAR* r) { r[kModeAt] = kHsg; });
}

DeviceStatus WINAPI PLAYCD(LONG startSector, LONG sectorCount) {
  // Capturing by reference is fine here, as ShortRequest calls the lambda before it returns.
  return ShortRequest(kPlayAudio, [&](BYTE FAR* r) {
    r[kModeAt] = kHsg;
    PutDword(r + kPlayStartAt, static_cast<DWORD>(startSector));
    PutDword(r + kPlayCountAt, static_cast<DWORD>(sectorCount));
  });
}

// The high byte of `command` is dropped, and no command-specific fields are filled in.
DeviceStatus WINAPI OPENCLOSECMD(WORD command) {
  return ShortRequest(LOBYTE(command), [](BYTE FAR*) {});
}

// Returns the toggle after the change: 1 when open was sent, 0 when close was. The request's
// status plays no part in it.
WORD WINAPI OPENORCLOSEDOOR(void) {
  if (doorToggle) {
    OPENCLOSECMD(kDeviceClose);
    doorToggle = 0;
  } else {
    OPENCLOSECMD(kDeviceOpen);
    doorToggle = 1;
  }
  return doorToggle;
}

void WINAPI CLOSETRAY(void) {}
void WINAPI OPENTRAY(void) {}

DeviceStatus WINAPI GETAUDIODISKINFO(INT16 FAR* firstTrack, INT16 FAR* lastTrack, RedbookAddress FAR* leadOut) {
  BYTE control[kDiskInfoBytes] = {kDiskInfo};
  const DeviceStatus status = IoctlInput(control, sizeof control, kControlCodeAt + 1);
  // Without memory no request was made, and the caller's variables keep their values. After a
  // request that the drive failed, they are still written from the returned block.
  if (!LastRequestSent()) return status;
  *firstTrack = WidenSigned(control[kDiskFirstTrackAt]);
  *lastTrack = WidenSigned(control[kDiskLastTrackAt]);
  *leadOut = GetDword(control + kDiskLeadOutAt);
  return status;
}

DeviceStatus WINAPI GETAUDIOTRACKINFO(INT16 track, RedbookAddress FAR* start, INT16 FAR* trackControl) {
  BYTE control[kTrackInfoBytes] = {};
  control[kControlCodeAt] = kTrackInfo;
  // The code and the track number are the input fields, hence the input length of kTrackNumberAt +
  // 1 below.
  control[kTrackNumberAt] = LOBYTE(track);
  const DeviceStatus status = IoctlInput(control, sizeof control, kTrackNumberAt + 1);
  if (!LastRequestSent()) return status;
  *start = GetDword(control + kTrackStartAt);
  *trackControl = WidenSigned(control[kTrackControlAt]);
  return status;
}

DeviceStatus WINAPI GETVOLSIZE(DWORD FAR* size) {
  BYTE control[kVolumeSizeBytes] = {kVolumeSize};
  const DeviceStatus status = IoctlInput(control, sizeof control, kControlCodeAt + 1);
  if (!LastRequestSent()) return status;
  *size = GetDword(control + kVolumeSectorsAt);
  return status;
}

// Needs just one DOS block: the control block lies behind the header in the same segment, so the
// transfer address is that segment with a nonzero offset.
DeviceStatus WINAPI GETAUDIOHEADPOS(LONG FAR* sector) {
  DosBlock request;
  if (!AllocateDosBlock(kIoctlRequestSize, request)) return NoMemory(MB_SYSTEMMODAL | MB_ICONSTOP);
  BYTE FAR* r = request.bytes;
  FillIoctlInput(r, kInlineControlOffset, request.segment, kHeadLocationBytes);
  BYTE FAR* control = r + kInlineControlOffset;
  control[kControlCodeAt] = kHeadLocation;
  control[kHeadModeAt] = kHsg;
  // On an error `sector` receives the error code in place of a position: status 0x8102 gives 2.
  const DeviceStatus status = SendDeviceRequest(request);
  *sector = (status & CDSTATUS_ERROR) ? (status & 255) : static_cast<LONG>(GetDword(control + kHeadSectorAt));
  FreeDosBlock(request);
  NoteRequestSent(true);
  return status;
}

DeviceStatus WINAPI GET2AUDIOHEADPOS(LONG FAR* sector) {
  if (!keptRequest.selector) {
    // If the first allocation fails, the second is not tried. Freeing both is still correct,
    // because FreeDosBlock skips an empty block, and the cleared selector lets the next call try
    // again.
    if (!AllocateDosBlock(kIoctlRequestSize, keptRequest) || !AllocateDosBlock(kHeadLocationBytes, keptControl)) {
      FreeDosBlock(keptRequest);
      FreeDosBlock(keptControl);
      return NoMemory(MB_SYSTEMMODAL | MB_ICONSTOP);
    }
    keptControl.bytes[kHeadModeAt] = kHsg;  // once for the life of the blocks
  }
  // The header fields and the control code are written anew for each call; the mode byte alone is
  // relied on to survive from the first one.
  FillIoctlInput(keptRequest.bytes, 0, keptControl.segment, kHeadLocationBytes);
  keptControl.bytes[kControlCodeAt] = kHeadLocation;
  // Here an error yields sector 0, unlike GETAUDIOHEADPOS, which yields the error code.
  const DeviceStatus status = SendDeviceRequest(keptRequest);
  *sector = (status & CDSTATUS_ERROR) ? 0 : static_cast<LONG>(GetDword(keptControl.bytes + kHeadSectorAt));
  NoteRequestSent(true);
  return status;
}

}  // extern "C"

namespace trakdisc {

// Freeing also zeroes the selectors, so the next GET2AUDIOHEADPOS allocates its blocks afresh.
void ResetQueries() {
  doorToggle = 0;
  FreeDosBlock(keptRequest);
  FreeDosBlock(keptControl);
}

}  // namespace trakdisc
