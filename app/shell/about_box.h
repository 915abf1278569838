// The about box "AboutDlg": shown as a splash at start-up, closing itself
// after a pair of feet has walked across it, and from Help > About.
#pragma once

#include "platform/windef.h"

constexpr UINT ABOUT_WAIT_TIMER = 2023;  // the three seconds before the walk
constexpr UINT ABOUT_STEP_TIMER = 2022;  // one footprint a second

// Set at program start; while set the box closes itself when a walk ends.
extern BOOL splashPending;

void ShowSplash(void);
void ShowAboutBox(HWND owner);
// Draws `bitmap` (black on white) pressed into what the dc shows at x, y.
void DrawFootprint(HDC dc, HBITMAP bitmap, const RECT* position);
// Frees the footprints (at program end).
void ReleaseFootprints(void);

BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
