// The control library's progress calls as the extraction makes them: by
// ordinal (INITSLIDER 19, NEXTSLIDE 20, EXITSLIDER 21) from the VELKAT10
// module the program has loaded, as the library's .def imports them; a
// tool or test that links both libraries straight in, with no VELKAT10
// module loaded, calls them by name.
#pragma once

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace trakdisc {

struct ProgressCalls {
  LONG(WINAPI* init)(HWND owner, LPCSTR caption, LPCSTR text);
  WORD(WINAPI* next)(LONG done, LONG total);
  void(WINAPI* exit)(void);
  bool byOrdinal;
};

// Looked up again on every call: the program may load or free the control
// library between copies.
ProgressCalls BindProgressCalls();

}  // namespace trakdisc

#pragma GCC visibility pop
