// A second running copy of a program reaches the first one's windows.
#include "wm.h"

namespace platform::user {

HWND FindRemoteWindow(LPCSTR, LPCSTR) { return 0; }

}  // namespace platform::user
