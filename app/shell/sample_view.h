// The waveform view "SampleEdit": the current wave drawn as one min/max
// line a pixel column, the selection chosen with the mouse, and the play
// cursor the player bar moves. Every byte counts as one unsigned 8-bit
// sample, whatever the sound's format.
#pragma once

#include "platform/windef.h"

constexpr const char* kSampleViewClass = "SampleEdit";

// Where the main window puts the view: kViewMargin pixels inside the band
// between the top kViewBandTop pixels and the status bar, so that the
// window's background frames it. The band starts below the 32-pixel
// buttons of the player bar; with the margin the view begins 4 pixels below
// the bar.
constexpr int kViewMargin = 8;
constexpr int kViewBandTop = 32;

BOOL WINAPI REGISTERSAMPLEEDITCLASS(HINSTANCE instance);
void CreateSampleView(HWND parent);
// Redraws the view from the samples (not from the column cache).
void RefreshSampleView(void);
// p: samples played since the selection start.
void DrawPlayCursor(LONG p);

LRESULT CALLBACK SAMPLEEDITWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
