// The WAVE reader: any file either loads as a sound whose every byte can be
// read, or is refused with a message. The readers that leave the samples to
// their caller judge every file as the full load does.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "wave/current_wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = morvelo::fuzz::WriteInput("IN.WAV", data, size);
  WaveFacts facts{};
  const WORD inspected = InspectWaveFile(path.c_str(), &facts);
  WaveRecord unread{};
  DWORD dataOffset = 0;
  const WORD opened = LoadWaveFileUnread(path.c_str(), &unread, &dataOffset);
  if (opened) {
    // The caller reads sampleLength bytes from dataOffset: they are in the file.
    if (inspected != opened || unread.sampleLength != facts.sampleLength ||
        dataOffset > size || unread.sampleLength > size - dataOffset)
      __builtin_trap();
    ReleaseWave(&unread);
  }
  WaveRecord wave{};
  if (LoadWaveFile(path.c_str(), &wave)) {
    if (!inspected || !opened || wave.sampleLength != facts.sampleLength) __builtin_trap();
    // What the program shows and plays: the format's 16 bytes and the samples.
    volatile BYTE sum = 0;
    for (DWORD i = 0; i < wave.sampleLength; ++i) sum = sum + wave.samples[i];
    PCMWAVEFORMAT format;
    std::memcpy(&format, wave.format, sizeof format);
    if (wave.selectionEnd > wave.sampleLength) __builtin_trap();
    ReleaseWave(&wave);
  }
  return 0;
}
