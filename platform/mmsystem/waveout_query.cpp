// waveOutOpen as far as the format query goes. Playback itself is not
// there yet: opening for output answers that no driver is installed.
#include "platform/mmsystem.h"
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

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMAT* format, uintptr_t, uintptr_t,
                            DWORD flags) {
  if (device && !(flags & WAVE_FORMAT_QUERY)) *device = 0;
  if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
  if (format == nullptr) return MMSYSERR_INVALPARAM;
  if (!platform::wave::DeviceAcceptsFormat(*format)) return WAVERR_BADFORMAT;
  if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  return MMSYSERR_NODRIVER;
}
