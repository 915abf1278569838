// Volume optimization: the loudest sample of the current wave is brought to
// full scale, in place, with integer arithmetic.
#include "processing/optimize.h"

#include <cstdint>

#include "platform/user.h"
#include "wave/current_wave.h"

namespace {

// 8-bit unsigned samples around 128. A peak of 120 or more (out of 128) is
// loud enough already.
void Optimize8Bit(BYTE FAR* samples, DWORD length) {
  int peak = 0;
  for (DWORD i = 0; i < length; ++i) {
    const int distance = samples[i] >= 128 ? samples[i] - 128 : 128 - samples[i];
    if (distance > peak) peak = distance;
  }
  if (peak >= 120 || peak == 0) return;
  // The result depends on the byte alone: one division per byte value.
  const INT16 divisor = static_cast<INT16>(peak);
  BYTE scaled[256];
  for (int b = 0; b < 256; ++b) {
    INT16 c = static_cast<INT16>(static_cast<INT16>((b - 128) * 128) / divisor);
    if (c > 127) c = 127;
    if (c < -128) c = -128;
    scaled[b] = static_cast<BYTE>(c + 128);
  }
  for (DWORD i = 0; i < length; ++i) samples[i] = scaled[samples[i]];
}

// 16-bit signed little-endian samples: the 8-bit rule scaled by 256. The
// peak is the largest |sample| (0..32768); 30720 (120/128 of full scale) or
// more counts as loud enough; otherwise each sample becomes
// sample * 32768 / peak, truncated toward zero and limited to -32768..32767.
// An odd trailing byte is not a sample and stays as it is.
void Optimize16Bit(BYTE FAR* samples, DWORD length) {
  const DWORD count = length / 2;
  const auto read = [samples](DWORD i) {
    return static_cast<int16_t>(static_cast<uint16_t>(samples[2 * i] | (samples[2 * i + 1] << 8)));
  };
  int32_t peak = 0;
  for (DWORD i = 0; i < count; ++i) {
    const int32_t value = read(i);
    const int32_t magnitude = value < 0 ? -value : value;
    if (magnitude > peak) peak = magnitude;
  }
  if (peak >= 30720 || peak == 0) return;
  for (DWORD i = 0; i < count; ++i) {
    int32_t c = read(i) * 32768 / peak;
    if (c > 32767) c = 32767;
    if (c < -32768) c = -32768;
    const auto bits = static_cast<uint16_t>(c);
    samples[2 * i] = static_cast<BYTE>(bits & 0xFF);
    samples[2 * i + 1] = static_cast<BYTE>(bits >> 8);
  }
}

}  // namespace

void OptimizeVolume() {
  WaveRecord& wave = CurrentWave;
  if (!wave.loaded || !wave.samples || !wave.format) return;
  const WORD channels = wave.format->wf.nChannels;
  if (channels == 0) return;  // no sample size can be had from such a format
  const WORD bytesPerSample = static_cast<WORD>(wave.format->wf.nBlockAlign / channels);
  if (bytesPerSample != 1 && bytesPerSample != 2) return;

  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  if (bytesPerSample == 1) {
    Optimize8Bit(wave.samples, wave.sampleLength);
  } else {
    Optimize16Bit(wave.samples, wave.sampleLength);
  }
  SetCursor(previous);
}
