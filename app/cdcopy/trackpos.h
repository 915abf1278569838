// "TrackPos": the bar in the CD copy dialog that stands for the range of
// the disc, shows the part chosen for copying and the play position, plays
// from a clicked point and moves start and end by mouse and keys.
#pragma once

#include "platform/windef.h"

constexpr UINT TPM_POSITION = 1491;  // wParam 1: repaint; 0: play position in lParam
constexpr int TRACKPOS_MARGIN = 4;

constexpr const char* kTrackPosClass = "TrackPos";

// The existing "TrackPos" window, 0 when none exists.
extern HWND trackPosWindow;
// Copy of start at the last repaint; -1 until the first one.
extern LONG trackPosPaintedStart;
extern INT16 trackPosHeadX;
extern WORD trackPosShiftHeld;

LRESULT CALLBACK TRACKPOSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when registered; else shows "RegClassErr" and returns 0.
WORD RegisterTrackPosClass(HINSTANCE instance);

// Bar coordinate of a sector for a bar `width` pixels wide; clicks map back
// to a sector, clamped to the range. Both need range end above range start.
INT16 TrackPosSectorToX(LONG sector, LONG rangeStart, LONG rangeEnd, int width);
LONG TrackPosXToSector(int barX, LONG rangeStart, LONG rangeEnd, int width);
