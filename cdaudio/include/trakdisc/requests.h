// The library's way to the CD driver: DOS blocks the driver can address,
// the DPMI real-mode call, the drive-letter query, sending one device
// request, and the report of device errors with its latch. Everything in
// the library that reaches the drive goes through these.
#pragma once

#include "platform/dpmi.h"
#include "trakdisc/trakdisc.h"

#pragma GCC visibility push(default)

namespace trakdisc {

// One block of DOS memory: the library's view (selector, bytes) and the
// driver's (segment).
struct DosBlock {
  WORD selector = 0;
  WORD segment = 0;
  BYTE FAR* bytes = nullptr;
};

bool AllocateDosBlock(DWORD size, DosBlock& block);
void FreeDosBlock(DosBlock& block);

void SimulateRealModeInterrupt(BYTE interrupt, RealModeCallBlock& call);
// Number of CD drive letters and the first one's index (0 = A:); the index
// becomes currentDrive.
void QueryDriveLetters(WORD& count, WORD& first);
DeviceStatus SendDeviceRequest(const DosBlock& request);
// Shows the error of a failed request unless one is already shown; true
// when bit 15 was set.
bool ReportDeviceError(DeviceStatus status);
// The error texts by code, as the report shows them.
LPCSTR DeviceErrorText(BYTE code);

// The drive letter index every request goes to; 3 (D:) until the first
// drive-letter query.
WORD CurrentDrive();
// Whether the last request-based export got its memory and sent its
// request (false after "Could not Allocate Memory").
bool LastRequestSent();
void NoteRequestSent(bool sent);
// The requests' state as a fresh load of the library has it: drive D:, no
// error shown, the door toggle at 0 and no kept head-position blocks (those
// are freed). The library itself never calls it; a test process that
// loads the library once uses it to start each test afresh.
void ResetRequestState();
void ResetQueries();  // its part in the queries

// The DPMI free-memory report ("Memory Info"); nothing in the programs
// calls it, it is there for diagnosing a machine.
void ShowDpmiMemoryInfo();

// Little-endian fields of request and control blocks.
inline void PutWord(BYTE FAR* at, WORD value) {
  at[0] = LOBYTE(value);
  at[1] = HIBYTE(value);
}
inline void PutDword(BYTE FAR* at, DWORD value) {
  PutWord(at, LOWORD(value));
  PutWord(at + 2, HIWORD(value));
}
inline WORD GetWord(const BYTE FAR* at) { return static_cast<WORD>(at[0] | (at[1] << 8)); }
inline DWORD GetDword(const BYTE FAR* at) { return GetWord(at) | (static_cast<DWORD>(GetWord(at + 2)) << 16); }

}  // namespace trakdisc

#pragma GCC visibility pop
