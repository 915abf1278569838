// A program built against a stale idea of the test library's exports: it
// must stop before WinMain runs.
#include "modtest.h"

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return static_cast<int>(TIMESTEN(4) + 2); }
