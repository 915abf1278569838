// MMSYSTEM: buffered RIFF file I/O (mmio) and the wave output device, as the
// programs call them. Files are host files reached through the layer's path
// resolution; custom I/O procedures and memory files are not offered.
#pragma once

#include "platform/user_messages.h"  // MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_CLOSE
#include "platform/windef.h"

// ---- Common -----------------------------------------------------------------------------------

#pragma GCC visibility push(default)

using MMRESULT = UINT;
using HPSTR = char*;  // "huge" pointer: flat on this host

constexpr MMRESULT MMSYSERR_BASE = 0;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMSYSERR_LASTERROR = 11;

// Milliseconds on the display's clock, the one GetTickCount reads.
DWORD WINAPI timeGetTime();

// ---- Multimedia file I/O ------------------------------------------------------------------------

using FOURCC = DWORD;
using HMMIO = HANDLE;
using LPMMIOPROC = LRESULT(CALLBACK*)(LPSTR info, UINT message, LPARAM param1, LPARAM param2);

constexpr FOURCC mmioFOURCC(char c0, char c1, char c2, char c3) {
  return static_cast<FOURCC>(static_cast<BYTE>(c0)) | (static_cast<FOURCC>(static_cast<BYTE>(c1)) << 8) |
         (static_cast<FOURCC>(static_cast<BYTE>(c2)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(c3)) << 24);
}

constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_DOS = mmioFOURCC('D', 'O', 'S', ' ');
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;
  LPMMIOPROC pIOProc;
  UINT wErrorRet;  // why mmioOpen returned 0
  HTASK htask;
  LONG cchBuffer;  // 0: unbuffered
  HPSTR pchBuffer;
  HPSTR pchNext;      // next byte to read or write
  HPSTR pchEndRead;   // one past the last valid byte in the buffer
  HPSTR pchEndWrite;  // one past the last byte that may be written
  LONG lBufOffset;    // file offset of the buffer's first byte
  LONG lDiskOffset;   // host file position
  DWORD adwInfo[3];
  DWORD dwReserved1;
  DWORD dwReserved2;
  HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;       // form or list type of RIFF and LIST chunks
  DWORD dwDataOffset;   // file offset of the data part (the form type for RIFF/LIST)
  DWORD dwFlags;        // MMIO_DIRTY: created here, size to be written on ascend
};
using LPMMCKINFO = MMCKINFO*;

// mmioOpen flags
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_RWMODE = 0x00000003;
constexpr DWORD MMIO_COMPAT = 0x00000000;
constexpr DWORD MMIO_EXCLUSIVE = 0x00000010;
constexpr DWORD MMIO_DENYWRITE = 0x00000020;
constexpr DWORD MMIO_DENYREAD = 0x00000030;
constexpr DWORD MMIO_DENYNONE = 0x00000040;
constexpr DWORD MMIO_SHAREMODE = 0x00000070;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_PARSE = 0x00000100;
constexpr DWORD MMIO_DELETE = 0x00000200;
constexpr DWORD MMIO_EXIST = 0x00004000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr DWORD MMIO_GETTEMP = 0x00020000;
constexpr DWORD MMIO_DIRTY = 0x10000000;

// mmioClose, mmioFlush, mmioStringToFOURCC, mmioAdvance, chunk flags
constexpr UINT MMIO_FHOPEN = 0x0010;
constexpr UINT MMIO_EMPTYBUF = 0x0010;
constexpr UINT MMIO_TOUPPER = 0x0010;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr UINT MMIO_CREATERIFF = 0x0020;
constexpr UINT MMIO_CREATELIST = 0x0040;

constexpr LONG MMIO_DEFAULTBUFFER = 8192;

constexpr UINT MMIOERR_BASE = 256;
constexpr UINT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
constexpr UINT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;
constexpr UINT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
constexpr UINT MMIOERR_CANNOTCLOSE = MMIOERR_BASE + 4;
constexpr UINT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
constexpr UINT MMIOERR_CANNOTWRITE = MMIOERR_BASE + 6;
constexpr UINT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
constexpr UINT MMIOERR_CANNOTEXPAND = MMIOERR_BASE + 8;
constexpr UINT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;
constexpr UINT MMIOERR_UNBUFFERED = MMIOERR_BASE + 10;

// With MMIO_EXIST and MMIO_DELETE the result is 1 (true) or 0 instead of a handle.
HMMIO WINAPI mmioOpen(LPSTR path, LPMMIOINFO info, DWORD flags);
UINT WINAPI mmioClose(HMMIO file, UINT flags);
LONG WINAPI mmioRead(HMMIO file, HPSTR buffer, LONG bytes);         // bytes read, 0 at the end, -1 on error
LONG WINAPI mmioWrite(HMMIO file, const char* buffer, LONG bytes);  // bytes written, -1 on error
// origin SEEK_SET, SEEK_CUR or SEEK_END (<cstdio>); the new position, -1 on error
LONG WINAPI mmioSeek(HMMIO file, LONG offset, int origin);
UINT WINAPI mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT flags);
UINT WINAPI mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags);
UINT WINAPI mmioSetBuffer(HMMIO file, LPSTR buffer, LONG bytes, UINT flags);
UINT WINAPI mmioFlush(HMMIO file, UINT flags);
// flags MMIO_READ (refill) or MMIO_WRITE (write out a dirty buffer); info is
// the caller's copy from mmioGetInfo and is updated in place.
UINT WINAPI mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags);
FOURCC WINAPI mmioStringToFOURCC(LPCSTR text, UINT flags);

UINT WINAPI mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
UINT WINAPI mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
UINT WINAPI mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags);

// ---- Wave output ----------------------------------------------------------------------------------

using HWAVEOUT = HANDLE;
using LPHWAVEOUT = HWAVEOUT*;

#pragma pack(push, 1)
struct WAVEFORMAT {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
};
struct PCMWAVEFORMAT {
  WAVEFORMAT wf;
  WORD wBitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMAT) == 14);
static_assert(sizeof(PCMWAVEFORMAT) == 16);
using LPWAVEFORMAT = WAVEFORMAT*;
using LPPCMWAVEFORMAT = PCMWAVEFORMAT*;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD reserved;
};
using LPWAVEHDR = WAVEHDR*;

constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
constexpr DWORD WHDR_ENDLOOP = 0x00000008;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

struct MMTIME {
  UINT wType;
  union {
    DWORD ms;
    DWORD sample;
    DWORD cb;
    struct {
      BYTE hour, min, sec, frame, fps, dummy;
    } smpte;
    struct {
      DWORD songptrpos;
    } midi;
  } u;
};
using LPMMTIME = MMTIME*;

constexpr UINT TIME_MS = 0x0001;
constexpr UINT TIME_SAMPLES = 0x0002;
constexpr UINT TIME_BYTES = 0x0004;
constexpr UINT TIME_SMPTE = 0x0008;
constexpr UINT TIME_MIDI = 0x0010;

constexpr UINT WAVE_MAPPER = 0xFFFF;  // (UINT)-1 with 16-bit UINT

// waveOutOpen flags
constexpr DWORD WAVE_FORMAT_QUERY = 0x00000001;
constexpr DWORD WAVE_ALLOWSYNC = 0x00000002;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_TASK = 0x00020000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

constexpr MMRESULT WAVERR_BASE = 32;
constexpr MMRESULT WAVERR_BADFORMAT = WAVERR_BASE + 0;
constexpr MMRESULT WAVERR_STILLPLAYING = WAVERR_BASE + 1;
constexpr MMRESULT WAVERR_UNPREPARED = WAVERR_BASE + 2;
constexpr MMRESULT WAVERR_SYNC = WAVERR_BASE + 3;
constexpr MMRESULT WAVERR_LASTERROR = WAVERR_BASE + 3;

// The device accepts PCM with 8 or 16 bits, 1 or 2 channels and 8000 to
// 48000 samples a second. format points to a PCMWAVEFORMAT when its tag is
// WAVE_FORMAT_PCM. callback and instance are pointer-sized so a window
// handle, a function or a host pointer fits. With CALLBACK_WINDOW the window
// gets MM_WOM_OPEN, MM_WOM_DONE and MM_WOM_CLOSE, wParam the device and
// lParam the header for MM_WOM_DONE.
MMRESULT WINAPI waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMAT* format, uintptr_t callback,
                            uintptr_t instance, DWORD flags);
MMRESULT WINAPI waveOutClose(HWAVEOUT device);  // WAVERR_STILLPLAYING while blocks are queued
MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
// Plays straight from header->lpData; the memory must stay put until the
// block is done.
MMRESULT WINAPI waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT WINAPI waveOutReset(HWAVEOUT device);  // stops at once; every queued block is done
MMRESULT WINAPI waveOutPause(HWAVEOUT device);
MMRESULT WINAPI waveOutRestart(HWAVEOUT device);
MMRESULT WINAPI waveOutGetPosition(HWAVEOUT device, LPMMTIME time, UINT size);
UINT WINAPI waveOutGetNumDevs();

namespace platform {

// With MMIO_CREATE: the file is written under a temporary name beside the one
// named and replaces it at mmioClose, only when every write, the flush and the
// rename succeed (platform/replace_file.h); until then the old file is intact.
constexpr DWORD MMIO_REPLACE = 0x00400000;
// Closes a file opened with MMIO_REPLACE without replacing anything; on any
// other file it is mmioClose.
UINT mmioAbandon(HMMIO file);

}  // namespace platform

namespace platform::wave {

// Which device plays: the host's sound through SDL, or the null device that
// plays in display-clock time (virtual in headless runs) and makes no sound.
// Without a choice the layer's settings decide; when the host has no sound
// the null device stands in.
enum class Output { Settings, Sdl, Null };
void ChooseOutput(Output output);

}  // namespace platform::wave

#pragma GCC visibility pop
