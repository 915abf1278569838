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

namespace request {

// ---- The header every request starts with ------------------------------------

constexpr size_t kLengthAt = 0;   // byte: the header's length; callers state 13 whatever the command
constexpr size_t kSubUnitAt = 1;  // byte: which of the driver's drives; the driver sets it
constexpr size_t kCommandAt = 2;  // byte: the command code below
constexpr size_t kStatusAt = 3;   // word: the status the driver answers with
// The common part: the length byte of every request, and the shortest
// header the driver reads.
constexpr BYTE kCommonLength = 13;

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

// The first byte of the control block is its code; each block's size
// follows its code.
constexpr BYTE kHeadLocation = 1;  // +1 addressing mode, +2 dword: the head's sector
constexpr BYTE kVolumeSize = 8;    // +1 dword: sectors from the very start of the disc
constexpr BYTE kDiskInfo = 10;     // +1 first track, +2 last track, +3 dword: lead-out
constexpr BYTE kTrackInfo = 11;    // +1 track, +2 dword: its start, +6 control byte
constexpr size_t kHeadLocationBytes = 6;
constexpr size_t kVolumeSizeBytes = 5;
constexpr size_t kDiskInfoBytes = 7;
constexpr size_t kTrackInfoBytes = 7;

}  // namespace request
}  // namespace platform::mscdex

#pragma GCC visibility pop
