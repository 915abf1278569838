// Playback engine state and the part of it the wave record needs now:
// releasing what a playback left behind.
#pragma once

#include "platform/kernel.h"
#include "platform/mmsystem.h"

extern HWAVEOUT playbackDevice;
// Non-zero from a successful start until FinishPlayback: the busy indicator.
extern HGLOBAL playbackHeaderBlock;
extern WAVEHDR FAR* playbackHeader;

// Releases the playback header if one exists. Does nothing while the current
// format is not playable.
void FinishPlayback();
