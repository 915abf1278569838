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
  WORD failed;        // a write of CopyWaveSamples failed
};

// Starts the file and writes everything up to the data chunk's contents.
// The file goes under a temporary name beside `path` and replaces what
// `path` held only when CloseWaveWriter completes it: until then, and after
// any failure, the old file is as it was.
// 0 on failure (shown; no file is left behind).
WaveWriter FAR* OpenWaveWriter(LPCSTR path, const PCMWAVEFORMAT FAR* format);
// Bytes copied, 0 after a write failure (shown).
DWORD WriteWaveSamples(WaveWriter FAR* writer, const BYTE FAR* samples, DWORD count);
// Copies count bytes on from those copied so far, with no progress and no
// box: for a writer that saves a sound while its end is still being made.
// The bytes copied; after a failure fewer, and the writer copies no more.
DWORD CopyWaveSamples(WaveWriter FAR* writer, const BYTE FAR* samples, DWORD count);
// WriteWaveSamples of count bytes whose first copiedBefore went through
// CopyWaveSamples already: the progress is that of the whole, the rest is
// copied, and a failure of the earlier copies is shown as its own.
DWORD FinishWaveSamples(WaveWriter FAR* writer, const BYTE FAR* samples, DWORD count, DWORD copiedBefore);
// Completes the chunk sizes, closes the file (it now replaces `path`) and
// frees the context. 1 on success, 0 when the file could not be completed
// (shown; the old file is kept).
WORD CloseWaveWriter(WaveWriter FAR* writer);
// Drops the unfinished file and frees the context; the old file is kept.
void AbandonWaveWriter(WaveWriter FAR* writer);
