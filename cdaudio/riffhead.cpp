#include "trakdisc/riffhead.h"

#include <cstring>

extern "C" void WINAPI INITRIFFHEAD(RiffWaveHeader FAR* header, LONG fileLength, INT16 channels, LONG sampleRate,
                                    INT16 bitsPerSample) {
  std::memcpy(header->riffId, "RIFF", 4);
  std::memcpy(header->waveFmtId, "WAVEfmt ", 8);
  std::memcpy(header->dataId, "data", 4);
  header->fmtSizeLow = 16;
  header->fmtSizeHigh = 0;
  header->formatTag = 1;
  header->channels = static_cast<WORD>(channels);
  header->samplesPerSec = static_cast<DWORD>(sampleRate);
  // Signed 32-bit, as the original: bits x rate first, then / 8, then x channels.
  header->avgBytesPerSec = static_cast<DWORD>(static_cast<int32_t>(bitsPerSample * sampleRate / 8) * channels);
  header->blockAlign = static_cast<WORD>(static_cast<int16_t>(bitsPerSample / 8) * channels);
  header->bitsPerSample = static_cast<WORD>(bitsPerSample);
  header->riffSize = static_cast<DWORD>(fileLength - 8);
  header->dataSize = static_cast<DWORD>(fileLength - 44);
}
