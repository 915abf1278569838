// The status bar "VelStatus" along the bottom of the main window: two text
// fields in etched boxes and an empty etched box filling the rest. Also the
// etched frame the waveform view draws around itself.
#pragma once

#include "platform/windef.h"

constexpr const char* kStatusClass = "VelStatus";
constexpr int STATUS_FIELD_SIZE = 80;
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
void DrawEtchedFrame(HDC dc, const RECT* rect);

LRESULT CALLBACK STATUSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
