// The multimedia millisecond timer: the same display clock as GetTickCount,
// so it runs virtual on the headless display.
#include "platform/mmsystem.h"
#include "platform/user.h"

DWORD WINAPI timeGetTime() { return GetTickCount(); }
