// The player bar's 50-ms timer, which its window procedure hands every
// PLAYER_TIMER_ID tick to.
#pragma once

#include "platform/windef.h"

// One tick: the playing time and the play cursor while a playback runs; in
// Cycle mode, between two plays, the pause counted down and the restart.
void PlayerTimer(HWND window);
