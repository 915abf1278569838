#include "trakdisc/riffhead.h"

#include <cstdint>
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
  // Signed 32-bit, as the original: bits x rate first, then / 8, then x
  // channels, each product wrapping around as the original's did (worked in
  // unsigned arithmetic, where the wrap is defined, and read back as signed).
  const auto wrap = [](int64_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  };
  header->avgBytesPerSec = static_cast<DWORD>(wrap(wrap(bitsPerSample, sampleRate) / 8, channels));
  header->blockAlign = static_cast<WORD>(static_cast<int16_t>(bitsPerSample / 8) * channels);
  header->bitsPerSample = static_cast<WORD>(bitsPerSample);
  header->riffSize = static_cast<DWORD>(fileLength) - 8;
  header->dataSize = static_cast<DWORD>(fileLength) - 44;
}
