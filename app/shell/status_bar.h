// The status bar "VelStatus" along the bottom of the main window: two text
// fields in etched boxes and an empty etched box filling the rest. Also the
// etched frame the waveform view draws around itself.
#pragma once

#include "platform/windef.h"

constexpr const char* kStatusClass = "VelStatus";
constexpr int STATUS_FIELD_SIZE = 80;
// One line of the 16-pixel system font, with the etched boxes around it.
constexpr int STATUS_BAR_HEIGHT = 24;

WORD RegisterStatusClass(HINSTANCE instance);
void CreateStatusBar(HWND parent);
// Copies text (cut to 79 characters) into field 0 or 1 and invalidates the
// bar without erasing; other indices are ignored.
void SetStatusField(int index, LPCSTR text);
// The line in the box that fills the rest of the bar (null clears it).
void SetStatusLine(LPCSTR text);
LPCSTR StatusLine(void);
// The text a field holds now.
LPCSTR StatusField(int index);
// Two rings, white over black then black over white, along the inside of
// rect: ETCHED_FRAME_WIDTH pixels on every side.
constexpr int ETCHED_FRAME_WIDTH = 2;
void DrawEtchedFrame(HDC dc, const RECT* rect);

LRESULT CALLBACK STATUSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
