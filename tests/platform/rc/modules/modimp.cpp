// A library that imports the test library by ordinal: its exports call
// straight through the import stubs.
#include "modtest.h"

extern "C" {

LONG PASCAL IMPCALL(LONG value) { return TIMESTEN(value) + SECRET(); }
LONG PASCAL IMPSUM() { return SUMARGS(4, 1, 2, 3, 4); }

}  // extern "C"
