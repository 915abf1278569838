// File > Import: a sound file of any kind the conversion service reads
// becomes an 8-bit mono 22050 Hz WAVE file, which is then loaded.
#pragma once

#include "platform/windef.h"

void ImportSound(HWND window);
