#include "waveout_device.h"

namespace platform::wave {

bool DeviceAcceptsFormat(const WAVEFORMAT& format) {
  if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
  const auto& pcm = reinterpret_cast<const PCMWAVEFORMAT&>(format);
  const bool bitsOk = pcm.wBitsPerSample == 8 || pcm.wBitsPerSample == 16;
  const bool channelsOk = format.nChannels == 1 || format.nChannels == 2;
  // SDL converts any rate to what the host device plays; 192 kHz is the
  // highest rate sound cards and their files use.
  const bool rateOk = format.nSamplesPerSec >= 8000 && format.nSamplesPerSec <= 192000;
  return bitsOk && channelsOk && rateOk;
}

}  // namespace platform::wave
