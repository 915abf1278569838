// Command and control ids of the dialog sample, shared with its resources.
#pragma once

#define IDM_OPEN 101
#define IDM_SAVE 102
#define IDM_EXIT 103
#define IDM_DIALOG 201
#define IDM_BOX 202
#define IDM_LOOK 203

#define IDC_NAME_LABEL 301
#define IDC_NAME 302
#define IDC_CENTRED 303
#define IDC_RIGHT 304
#define IDC_MODE 305
#define IDC_FAST 306
#define IDC_SLOW 307
#define IDC_STEP 308
#define IDC_LOOP 309
#define IDC_FADE 310
#define IDC_SONGS 311
#define IDC_RATIO 312
#define IDC_PRESET 313
#define IDC_FRAME 314
#define IDC_GRAY 315
#define IDC_SCROLL 316
#define IDC_POSITION 317
