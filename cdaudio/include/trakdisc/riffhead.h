// The canonical 44-byte RIFF/WAVE PCM header and its builder. Writers that
// stream their data put 44 placeholder bytes first, write the samples, then
// call INITRIFFHEAD with the final file length and write the header over
// the placeholder.
#pragma once

#include "platform/windef.h"

#pragma GCC visibility push(default)

#pragma pack(push, 1)
struct RiffWaveHeader {
  char riffId[4];
  DWORD riffSize;
  char waveFmtId[8];  // "WAVEfmt "
  WORD fmtSizeLow;
  WORD fmtSizeHigh;
  WORD formatTag;
  WORD channels;
  DWORD samplesPerSec;
  DWORD avgBytesPerSec;
  WORD blockAlign;
  WORD bitsPerSample;
  char dataId[4];
  DWORD dataSize;
};
#pragma pack(pop)
static_assert(sizeof(RiffWaveHeader) == 44);

extern "C" void WINAPI INITRIFFHEAD(RiffWaveHeader FAR* header, LONG fileLength, INT16 channels, LONG sampleRate,
                                    INT16 bitsPerSample);

#pragma GCC visibility pop
