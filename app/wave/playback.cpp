// The playback engine's state and its release. Starting, stopping and the
// device notifications come with the wave output device.
#include "wave/playback.h"

#include "wave/current_wave.h"

HWAVEOUT playbackDevice = 0;
HGLOBAL playbackHeaderBlock = 0;
WAVEHDR FAR* playbackHeader = nullptr;

void FinishPlayback() {
  if (!playbackHeaderBlock || FormatNotPlayable) return;
  GlobalUnlock(playbackHeaderBlock);
  GlobalFree(playbackHeaderBlock);
  playbackHeaderBlock = 0;
  playbackHeader = nullptr;
}
