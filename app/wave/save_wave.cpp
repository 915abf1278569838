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
  // A short write keeps the old file: only a whole sound replaces it.
  if (WriteWaveSamples(writer, wave->samples, wave->sampleLength) != wave->sampleLength) {
    AbandonWaveWriter(writer);
    return 0;
  }
  return CloseWaveWriter(writer);
}
