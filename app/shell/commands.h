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
#define IDM_IMPORT 1110

// The Play menu.
#define IDM_PLAY 1130
#define IDM_STOP 1131
#define IDM_CYCLE 1132
#define IDM_SLOWER 1133
#define IDM_FASTER 1134
// The speeds, in the order of the menu: 100, 125, 150, 200, 300, 400 %.
#define IDM_SPEED_FIRST 1140
#define IDM_SPEED_100 1140
#define IDM_SPEED_125 1141
#define IDM_SPEED_150 1142
#define IDM_SPEED_200 1143
#define IDM_SPEED_300 1144
#define IDM_SPEED_400 1145

#define IDC_ABOUT_TITLE 101
#define IDC_ABOUT_VERSION 102
#define IDC_ABOUT_LINE 104
#define IDC_ABOUT_TRADEMARK 106
