// Start-up and exit of the library: nothing to set up, nothing to release
// (the head-position blocks kept by GET2AUDIOHEADPOS stay until the end).
#include "trakdisc/trakdisc.h"

extern "C" {

// Weak, as the control library's are: every library names its start-up and
// exit alike, and the command-line tool links several libraries into itself,
// where no loader calls them. The loader looks them up in the library.
[[gnu::weak]] int WINAPI LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

[[gnu::weak]] int WINAPI WEP(int) { return 1; }

}  // extern "C"
