// Painting of the track position bar.
#pragma once

#include "platform/windef.h"

// Width of the bar: the client width less the margins.
int TrackPosBarWidth(HWND window);
void PaintTrackPos(HWND window);
