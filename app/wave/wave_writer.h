// WAVE writer: a PCM WAVE file made through the multimedia file functions,
// the samples copied straight into the file's I/O buffer.
#pragma once

#include "platform/kernel.h"
#include "platform/mmsystem.h"

struct WaveWriter {
  char path[MAX_PATH + 1];
  PCMWAVEFORMAT format;
  HMMIO file;
  MMCKINFO riffChunk;
  MMCKINFO chunk;     // "fmt ", then "data"
  MMIOINFO buffer;    // the file's I/O buffer, taken over for direct writing
  DWORD bytesWritten;
};

// Creates the file and writes everything up to the data chunk's contents.
// 0 on failure (shown; no file is left behind).
WaveWriter FAR* OpenWaveWriter(LPCSTR path, const PCMWAVEFORMAT FAR* format);
// Bytes copied, 0 after a write failure (shown).
DWORD WriteWaveSamples(WaveWriter FAR* writer, const BYTE FAR* samples, DWORD count);
// Completes the chunk sizes, closes the file and frees the context.
// 1 on success, 0 when the sizes could not be written (shown).
WORD CloseWaveWriter(WaveWriter FAR* writer);
