// The playback engine: plays the current wave's selection through the wave
// output device as one block, straight from the sample memory. The device
// reports to the window given at the start (the player bar).
#pragma once

#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "wave/current_wave.h"

extern HWAVEOUT playbackDevice;
// Non-zero from a successful start until FinishPlayback: the busy indicator.
extern HGLOBAL playbackHeaderBlock;
extern WAVEHDR FAR* playbackHeader;

void StartPlayback(HWND window, WaveRecord FAR* wave);
// Samples played since the start of the current playback; -1 when none
// exists or the format is not playable.
LONG PlaybackPosition();
// Resets the device; its done notification follows.
void StopPlayback();
// On the done notification and when the wave is released: unprepares the
// header, closes the device and frees the header block.
void FinishPlayback();
