// Library start-up and exit, and the release of its shared drawing memory.
#include "library_state.h"
#include "velkat10/velkat10.h"

extern "C" {

// Start-up: the four control classes under the library's own instance;
// the library does not load unless all four are there. Weak, as the CD
// library's are: every library names its start-up and exit alike, and the
// command-line tool links several libraries into itself, where no loader
// calls them. The loader looks them up in the library.
[[gnu::weak]] int WINAPI LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  velkat10::SetLibraryInstance(instance);
  return REGISTERVELBUT(instance) && REGISTERVELTEXT(instance) && REGISTERVELDECO(instance) &&
         REGISTERVELNUMEDIT(instance);
}

void WINAPI VELKATFREEALLMEM(void) {
  FREEBACKPIC();
  FREEBACKGND();
}

[[gnu::weak]] int WINAPI WEP(int) {
  VELKATFREEALLMEM();
  return 1;
}

}  // extern "C"
