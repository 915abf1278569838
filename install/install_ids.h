// Control ids of the installer's dialogs, shared by the resource script
// and the code.
#pragma once

#define IDC_ABOUT_LINE 111
#define IDC_ABOUT_TITLE 106
#define IDC_ABOUT_VERSION 110

#define IDC_INSTALL_LINE 109
#define IDC_INSTALL_TITLE 111
#define IDC_INFO_VIEW 110
#define IDC_ENGLISH 104
#define IDC_ITALIANO 105
#define IDC_DEUTSCH 106
#define IDC_ENGLISH_LABEL 114
#define IDC_ITALIANO_LABEL 115
#define IDC_DEUTSCH_LABEL 116
#define IDC_DESTINATION 103
#define IDC_LANGUAGE_LABEL 107
