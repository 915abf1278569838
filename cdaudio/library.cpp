// Start-up and exit of the library: nothing to set up, nothing to release
// (the head-position blocks kept by GET2AUDIOHEADPOS stay until the end).
#include "trakdisc/trakdisc.h"

extern "C" {

int WINAPI LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

int WINAPI WEP(int) { return 1; }

}  // extern "C"
