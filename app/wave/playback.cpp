/*
 * Three globals hold the state of one playback: StartPlayback fills them, FinishPlayback clears
 * them, and a non-zero playbackHeaderBlock is what the functions test for a sound in progress. A
 * start opens the device, allocates and locks a header, prepares it and queues it; a step that
 * fails undoes the earlier ones in reverse. StopPlayback only resets the device, so the header
 * stays prepared until FinishPlayback runs. The samples are not copied, so their block must stay
 * locked until then.
 */
#include "wave/playback.h"

#include "platform/msgbox.h"

HWAVEOUT playbackDevice = 0;
HGLOBAL playbackHeaderBlock = 0;
WAVEHDR FAR* playbackHeader = nullptr;

namespace {

void Complain(LPCSTR text, UINT icon = MB_ICONEXCLAMATION) { MessageBox(0, text, nullptr, MB_OK | icon); }

// A start that fails after the device was opened closes it again, so the
// next Play can open it afresh.
void ReleaseHeaderBlock() {
  GlobalUnlock(playbackHeaderBlock);
  GlobalFree(playbackHeaderBlock);
  playbackHeaderBlock = 0;
  playbackHeader = nullptr;
}

void CloseDevice() {
  waveOutClose(playbackDevice);
  playbackDevice = 0;
}

}  // namespace

void StartPlayback(HWND window, WaveRecord FAR* wave) {
  if (FormatNotPlayable) return;
  if (playbackHeaderBlock) {
    Complain("Already playing back", MB_ICONHAND);
    return;
  }
  if (waveOutOpen(&playbackDevice, WAVE_MAPPER, &wave->format->wf, window, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
    playbackDevice = 0;
    Complain("Failed to open waveform output device.");
    return;
  }
  playbackHeaderBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(WAVEHDR));
  if (!playbackHeaderBlock) {
    CloseDevice();
    Complain("Not enough memory to play (Header).");
    return;
  }
  playbackHeader = static_cast<WAVEHDR FAR*>(GlobalLock(playbackHeaderBlock));
  if (!playbackHeader) {
    GlobalFree(playbackHeaderBlock);
    playbackHeaderBlock = 0;
    CloseDevice();
    Complain("Failed to lock memory for header.");
    return;
  }
  // The selection is in bytes with an exclusive end: 1000 to 5000 plays 4000 bytes from samples +
  // 1000.
  playbackHeader->lpData = reinterpret_cast<LPSTR>(wave->samples + wave->selectionStart);
  playbackHeader->dwBufferLength = wave->selectionEnd - wave->selectionStart;
  playbackHeader->dwFlags = 0;
  playbackHeader->dwLoops = 0;
  playbackHeader->dwUser = 0;
  if (waveOutPrepareHeader(playbackDevice, playbackHeader, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    ReleaseHeaderBlock();
    CloseDevice();
    Complain("Unable to prepare wave header.");
    return;
  }
  if (waveOutWrite(playbackDevice, playbackHeader, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    // The header was prepared above, so it must be unprepared while the device is open and before
    // its memory is freed.
    waveOutUnprepareHeader(playbackDevice, playbackHeader, sizeof(WAVEHDR));
    ReleaseHeaderBlock();
    CloseDevice();
    Complain("Failed to write block to device");
  }
}

LONG PlaybackPosition() {
  if (!playbackHeaderBlock || FormatNotPlayable) return -1;
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  waveOutGetPosition(playbackDevice, &time, sizeof time);
  return static_cast<LONG>(time.u.sample);
}

void StopPlayback() {
  if (!FormatNotPlayable) waveOutReset(playbackDevice);
}

void FinishPlayback() {
  if (!playbackHeaderBlock || FormatNotPlayable) return;
  // This call doubles as the test for a sound still playing: the device refuses to unprepare a
  // queued header.
  MMRESULT result = waveOutUnprepareHeader(playbackDevice, playbackHeader, sizeof(WAVEHDR));
  if (result == WAVERR_STILLPLAYING) {
    // Released while the device still plays (the sound is being replaced):
    // stop it first, so the sample block is never freed under the device.
    waveOutReset(playbackDevice);
    // The reset has handed the block back, so the header can now be unprepared.
    result = waveOutUnprepareHeader(playbackDevice, playbackHeader, sizeof(WAVEHDR));
  }
  if (result != MMSYSERR_NOERROR) {
    Complain("Unable to unprepare wave header.");
    return;
  }
  CloseDevice();
  ReleaseHeaderBlock();
}
