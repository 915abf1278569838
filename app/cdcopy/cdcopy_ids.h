// Control ids of the "CdDumpDlg" template. Plain #defines: the resource
// script reads this file too.
#pragma once

// Ties the controls of the dialog template to the code: GetDlgItem looks a control up by its
// number, and WM_COMMAND brings the same number back in wParam, so a value must be unique in the
// dialog and match the template's use.
#define IDC_CD_BITS 101
#define IDC_CD_TOTAL 102
#define IDC_CD_CHANNEL 103
#define IDC_CD_TITLE 104
#define IDC_CD_POSITION 105
#define IDC_CD_BITS_LABEL 106
#define IDC_CD_RATE_LABEL 107
#define IDC_CD_CHANNEL_LABEL 108
#define IDC_CD_RATE 109
#define IDC_CD_TRACK_LABEL 110
#define IDC_CD_PLAY_TRACK 111
#define IDC_CD_FIX_START 112
#define IDC_CD_FIX_END 113
#define IDC_CD_LINE 114
#define IDC_CD_STOP 115
#define IDC_CD_FORMAT_LABEL 116
#define IDC_CD_PLAY_START 117
#define IDC_CD_PLAY_END 118
#define IDC_CD_TRACKS 119
#define IDC_CD_RANGE_LABEL 120
#define IDC_CD_START_LABEL 121
#define IDC_CD_END_LABEL 122
#define IDC_CD_TOTAL_LABEL 123
#define IDC_CD_SIZE 124
#define IDC_CD_PLAY_RANGE 125
#define IDC_CD_SAVE 143
#define IDC_CD_START 152
#define IDC_CD_END 153
#define IDC_CD_HELP 998
