// Menu and accelerator command ids of the main window, and the control ids
// of the about box. Plain #defines: the resource script reads this file too.
#pragma once

#define IDM_SAVEAS 101
#define IDM_SAVE 102
#define IDM_EXIT 1102
#define IDM_CDCOPY 1103
#define IDM_TIMEEXPAND 1104
#define IDM_FILTER 1105
#define IDM_OPEN 1107
#define IDM_SUMMARY 1108
#define IDM_ABOUT 1109
#define IDM_OPTIMIZE 1120

#define IDC_ABOUT_TITLE 101
#define IDC_ABOUT_VERSION 102
#define IDC_ABOUT_LINE 104
#define IDC_ABOUT_TRADEMARK 106
