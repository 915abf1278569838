// The layout of a device request to the CD driver (interrupt 2Fh function
// 1510h, the request at ES:BX), named once for both sides: the CD audio
// library that fills requests in and the driver stand-in that answers them.
// Offsets are byte positions in the request header; words and double words
// in it are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace platform::mscdex {

// One raw audio frame: 1/75 s of 44100 Hz 16-bit stereo, as READ LONG in
// raw mode delivers it.
constexpr int32_t kFrameBytes = 2352;
// One data sector read cooked: its 2048 bytes of user data alone.
constexpr int32_t kCookedBytes = 2048;
// Red Book time: 75 frames a second. HSG sector 0 lies after the two
// seconds of the first track's pregap, so sector = frames - kPregapFrames.
constexpr int32_t kFramesPerSecond = 75;
constexpr int32_t kFramesPerMinute = 60 * kFramesPerSecond;
constexpr int32_t kPregapFrames = 2 * kFramesPerSecond;

namespace request {

// ---- The multiplex interrupt that reaches the driver ---------------------------

constexpr BYTE kMultiplexInterrupt = 0x2F;
// AX = kDriveCheck: the driver answers BX = the number of CD drives and
// CX = the first one's index (0 = A:).
constexpr WORD kDriveCheck = 0x1500;
// AX = kDeviceRequest, CX = the drive's index, ES:BX = the request; a
// drive that is not the driver's gets AX = kInvalidDrive and the carry set.
constexpr WORD kDeviceRequest = 0x1510;
constexpr WORD kInvalidDrive = 0x000F;

// ---- The header every request starts with ------------------------------------

constexpr size_t kLengthAt = 0;   // byte: the header's length; callers state 13 whatever the command
constexpr size_t kSubUnitAt = 1;  // byte: which of the driver's drives; the driver sets it
constexpr size_t kCommandAt = 2;  // byte: the command code below
constexpr size_t kStatusAt = 3;   // word: the status the driver answers with
// The common part: the length byte of every request, and the shortest
// header the driver reads.
constexpr BYTE kCommonLength = 13;

// The status word: done, busy while audio plays, and error with the error
// code in the low byte.
constexpr WORD kStatusDone = 0x0100;
constexpr WORD kStatusBusy = 0x0200;
constexpr WORD kStatusError = 0x8000;
constexpr BYTE kGeneralFailure = 12;  // the error code of a request that could not be made

// ---- Command codes --------------------------------------------------------------

constexpr BYTE kIoctlInput = 3;
constexpr BYTE kDeviceOpen = 13;
constexpr BYTE kDeviceClose = 14;
constexpr BYTE kReadLong = 128;
constexpr BYTE kPlayAudio = 132;
constexpr BYTE kStopAudio = 133;

// ---- Command fields -------------------------------------------------------------

// byte: IOCTL's media descriptor (0); READ LONG, PLAY AUDIO and STOP AUDIO
// take the addressing mode of their sector numbers here.
constexpr size_t kModeAt = 13;
// IOCTL INPUT and READ LONG: where the transfer goes (word offset, word
// real-mode segment) and its size (IOCTL: control block bytes; READ LONG:
// sectors).
constexpr size_t kTransferOffsetAt = 14;
constexpr size_t kTransferSegmentAt = 16;
constexpr size_t kTransferCountAt = 18;
// READ LONG: the first sector (dword); IOCTL: a starting sector word (0).
constexpr size_t kStartSectorAt = 20;
constexpr size_t kIoctlVolumeIdAt = 22;  // dword: IOCTL's volume ID pointer (0)
constexpr size_t kReadModeAt = 24;       // byte: READ LONG's read mode
// PLAY AUDIO: the first sector and the number of sectors (dwords).
constexpr size_t kPlayStartAt = 14;
constexpr size_t kPlayCountAt = 18;

// Header lengths the driver reads for each command; others read the
// common part alone.
constexpr size_t kIoctlLength = 26;
constexpr size_t kReadLongLength = 27;
constexpr size_t kPlayLength = 22;  // STOP AUDIO is read as long

// Addressing modes (kModeAt) and read modes (kReadModeAt).
constexpr BYTE kHsg = 0;      // sector numbers (LSN: 0 is two seconds into the disc)
constexpr BYTE kRedBook = 1;  // frame, second, minute, 0
constexpr BYTE kCooked = 0;   // kCookedBytes a sector
constexpr BYTE kRaw = 1;      // kFrameBytes a sector

// ---- IOCTL INPUT control blocks -------------------------------------------------

// The first byte of the control block is its code; each block's size and
// fields follow its code. Fields are byte positions in the control block.
constexpr size_t kControlCodeAt = 0;

constexpr BYTE kHeadLocation = 1;
constexpr size_t kHeadModeAt = 1;    // byte: the addressing mode asked for
constexpr size_t kHeadSectorAt = 2;  // dword: the head's sector in that mode
constexpr size_t kHeadLocationBytes = 6;

constexpr BYTE kVolumeSize = 8;
constexpr size_t kVolumeSectorsAt = 1;  // dword: sectors from the very start of the disc
constexpr size_t kVolumeSizeBytes = 5;

constexpr BYTE kDiskInfo = 10;
constexpr size_t kDiskFirstTrackAt = 1;  // byte
constexpr size_t kDiskLastTrackAt = 2;   // byte
constexpr size_t kDiskLeadOutAt = 3;     // dword, Red Book
constexpr size_t kDiskInfoBytes = 7;

constexpr BYTE kTrackInfo = 11;
constexpr size_t kTrackNumberAt = 1;   // byte: the track asked for
constexpr size_t kTrackStartAt = 2;    // dword, Red Book
constexpr size_t kTrackControlAt = 6;  // byte: control and ADR nibbles
constexpr size_t kTrackInfoBytes = 7;

// The track control byte: the Q channel's control nibble in the high half,
// its ADR (1: positions) in the low half.
constexpr BYTE kFourChannels = 0x80;
constexpr BYTE kDataTrack = 0x40;
constexpr BYTE kCopyPermitted = 0x20;
constexpr BYTE kPreEmphasis = 0x10;
constexpr BYTE kAdrPosition = 0x01;

}  // namespace request
}  // namespace platform::mscdex

#pragma GCC visibility pop
