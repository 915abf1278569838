// The test library's exports as its importers declare them.
#pragma once

#include "platform/windef.h"

extern "C" {
int PASCAL MODSTARTS();
HINSTANCE PASCAL MODSTARTEDAS();
void PASCAL SETWEPHOOK(void (*hook)(int code));
LONG PASCAL TIMESTEN(LONG value);
LONG SUMARGS(int count, ...);
LONG PASCAL SECRET();
}
