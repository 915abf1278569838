// A library whose start-up refuses to load it.
#include "platform/windef.h"

extern "C" {

int PASCAL LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 0; }

// Must never run: a library that did not start is not ended.
int PASCAL WEP(int) { __builtin_trap(); }

}  // extern "C"
