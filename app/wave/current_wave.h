// The current wave: the one sound the program holds in memory, its reader
// from PCM WAVE files and its save operation.
#pragma once

#include "platform/kernel.h"
#include "platform/mmsystem.h"

// Room for MAX_PATH characters and the terminator. A longer path is refused
// on load rather than cut, so the record never names a different file.
constexpr int WAVE_PATH_SIZE = MAX_PATH + 1;

struct WaveRecord {
  char path[WAVE_PATH_SIZE];
  HGLOBAL sampleBlock;     // movable, shareable global block
  BYTE FAR* samples;       // the data chunk's bytes as stored in the file
  DWORD sampleLength;      // bytes in the sample block
  HLOCAL formatBlock;      // movable local block
  DWORD formatLength;      // size of the fmt chunk
  WORD loaded;             // 1 while a sound is held
  PCMWAVEFORMAT FAR* format;  // the fmt chunk's bytes; at least 16 bytes are always readable
  DWORD selectionStart;    // first selected byte
  DWORD selectionEnd;      // one past the selection
};

extern WaveRecord CurrentWave;
// 1 when the wave output device cannot play the current format (and at
// start, when nothing is loaded); playback does nothing while it is 1.
extern WORD FormatNotPlayable;

// 1 on success, 0 on failure (the failure has been shown in a message box).
WORD LoadWaveFile(LPCSTR path, WaveRecord FAR* wave);
// The reader's message when the samples cannot be read (the file is cut
// short or the read fails), for callers that read the samples themselves.
inline constexpr char kDataChunkUnread[] = "Failed to read data chunk.";
// LoadWaveFile with every check and message, but the samples are not read:
// the block holds whatever it held, and the caller reads the data chunk's
// sampleLength bytes from *dataOffset in the file into it.
WORD LoadWaveFileUnread(LPCSTR path, WaveRecord FAR* wave, DWORD FAR* dataOffset);

// What the reader learns of a file before it reads the samples.
struct WaveFacts {
  PCMWAVEFORMAT format;  // the fmt chunk's first 16 bytes (zero beyond a shorter chunk)
  DWORD formatLength;    // size of the fmt chunk
  DWORD sampleLength;    // bytes in the data chunk
};

// LoadWaveFile's checks, with its messages, without reading the samples:
// for callers that stream the data themselves. 1 when the file passes them,
// so that only memory or a failing read could still stop LoadWaveFile.
WORD InspectWaveFile(LPCSTR path, WaveFacts FAR* facts);
void ReleaseWave(WaveRecord FAR* wave);
// Writes the format's first 16 bytes and the whole sample block as a new
// WAVE file. 1 when the file was written completely, 0 otherwise (shown).
WORD SaveWaveFile(LPCSTR path, WaveRecord FAR* wave);
