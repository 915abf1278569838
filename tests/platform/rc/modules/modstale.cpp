// A library built against a stale idea of the test library's exports.
#include "modtest.h"

extern "C" LONG PASCAL STALECALL() { return TIMESTEN(1); }
