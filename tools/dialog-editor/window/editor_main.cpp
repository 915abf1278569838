#include "platform/user.h"
int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
