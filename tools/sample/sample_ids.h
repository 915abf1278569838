// Command ids of the sample program, shared with its resource script.
#pragma once

#define IDM_CLEAR 101
#define IDM_EXIT 102
#define IDM_BLACK 201
#define IDM_RED 202
#define IDM_TICKING 203
#define IDM_ABOUT 301
