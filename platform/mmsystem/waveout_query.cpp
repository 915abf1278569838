#include "waveout_device.h"

namespace platform::wave {

bool DeviceAcceptsFormat(const WAVEFORMAT& format) {
  if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
  const auto& pcm = reinterpret_cast<const PCMWAVEFORMAT&>(format);
  const bool bitsOk = pcm.wBitsPerSample == 8 || pcm.wBitsPerSample == 16;
  const bool channelsOk = format.nChannels == 1 || format.nChannels == 2;
  const bool rateOk = format.nSamplesPerSec >= 8000 && format.nSamplesPerSec <= 48000;
  return bitsOk && channelsOk && rateOk;
}

}  // namespace platform::wave
