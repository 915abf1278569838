// Saving the current wave: the whole sample block through the WAVE writer.
#include "platform/msgbox.h"
#include "wave/current_wave.h"
#include "wave/wave_writer.h"

WORD SaveWaveFile(LPCSTR path, WaveRecord FAR* wave) {
  if (!wave->loaded || !wave->samples || !wave->format) {
    MessageBox(0, "There is no sound to save.", "Wave out", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  WaveWriter FAR* writer = OpenWaveWriter(path, wave->format);
  if (!writer) return 0;
  const DWORD written = WriteWaveSamples(writer, wave->samples, wave->sampleLength);
  const WORD closed = CloseWaveWriter(writer);
  return written == wave->sampleLength && closed ? 1 : 0;
}
