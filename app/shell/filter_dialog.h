// The band-pass filter dialog "PassFilterDlg": the band's lower and upper
// edges, typed, from a preset or one hertz at a time, then the filter over
// the current wave in place.
#pragma once

#include "platform/windef.h"

constexpr int IDC_FILTER_LOW_MORE = 151;
constexpr int IDC_FILTER_LOW_LESS = 152;
constexpr int IDC_FILTER_HIGH_MORE = 153;
constexpr int IDC_FILTER_HIGH_LESS = 154;
constexpr int IDC_FILTER_PRESETS = 160;
constexpr int IDC_FILTER_LOW = 161;
constexpr int IDC_FILTER_HIGH = 162;
constexpr int IDC_FILTER_HELP = 998;

// The rate the filter is designed for, whatever the sound's own rate.
constexpr WORD FILTER_DESIGN_RATE = 22050;

BOOL CALLBACK FILTERDLGSETPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
