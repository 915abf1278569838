// Slowed playback: at a speed other than 100 % Play hands the device the
// selection stretched by the time expansion engine, made in memory and kept
// while the selection, its bytes, the speed and the quality mode stay the
// same. Positions of that playback are turned back into positions of the
// selection, so the time display and the play cursor follow the sound.
#pragma once

#include "platform/windef.h"
#include "wave/current_wave.h"

// The texts for the status line when the selection plays at normal speed.
inline constexpr char kTooShortToSlow[] = "Selection too short to slow down: played at normal speed";
inline constexpr char kOnlyMonoSlowed[] = "Only 8-bit mono sounds are slowed down: played at normal speed";

struct SlowedChoice {
  WaveRecord FAR* wave;  // what to play; null when the expansion failed (shown)
  LPCSTR statusLine;     // why the selection plays at normal speed, or null
};

// What Play hands to the device for wave's selection at `speed` percent with
// frame length n. Runs no expansion while a playback exists: the device may
// be playing the kept copy (StartPlayback then refuses the start).
SlowedChoice ChooseWaveToPlay(HWND owner, WaveRecord FAR* wave, INT16 speed, INT16 n);

// p samples into the playback chosen last, as samples of its selection.
LONG SelectionPosition(LONG p);

// Frees the kept copy (not while the device plays it).
void ReleaseSlowedSelection(void);
// How many expansions ChooseWaveToPlay has run since the program started.
DWORD SlowedExpansionCount(void);
