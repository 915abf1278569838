// A program importing the test library by ordinal; its exit code is
// worked out through the imports (42).
#include "modtest.h"

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return static_cast<int>(TIMESTEN(4) + SUMARGS(2, 1, 1)); }
