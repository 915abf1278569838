// The time expansion dialog "TimeStretchDlg": ratio and quality mode, then
// the stretch of the current file into "UNTITLED.WAV", which becomes the
// current sound.
#pragma once

#include "platform/windef.h"

constexpr int IDC_TIME_RATIO_PRESETS = 103;
constexpr int IDC_TIME_RATIO = 104;
constexpr int IDC_TIME_QUALITY = 105;
constexpr int IDC_TIME_LESS = 122;
constexpr int IDC_TIME_MORE = 133;
constexpr int IDC_TIME_HELP = 998;

constexpr const char* kExpandedFile = "UNTITLED.WAV";
// The copy expanded from when the current file is kExpandedFile itself.
constexpr const char* kExpandSourceCopy = "UNTITLED.$$$";

BOOL CALLBACK TIMEDLGSETPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
