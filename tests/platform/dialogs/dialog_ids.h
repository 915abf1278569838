// Control ids of the test dialogs, shared by dialogs.rc and the tests.
#pragma once

#define IDC_LABEL 101
#define IDC_NAME 102
#define IDC_CENTRED 103
#define IDC_RIGHT 104
#define IDC_GROUP 105
#define IDC_FAST 106
#define IDC_SLOW 107
#define IDC_STEP 108
#define IDC_LOOP 109
#define IDC_PLAIN 110
#define IDC_LIST 111
#define IDC_PICK 112
#define IDC_TYPE 113
#define IDC_FRAME 114
#define IDC_GRAY 115
#define IDC_SCROLL 116
#define IDC_CUSTOM 117
#define IDC_HIDDEN 118
#define IDC_DISABLED 119
#define IDC_DO 120
