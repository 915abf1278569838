// Creation of bitmap objects, shared by the device-dependent and the DIB
// calls.
#pragma once

#include "objects.h"

namespace platform::gdi {

// A new bitmap object, zero (black) filled; 0 for sizes the layer refuses
// or memory it cannot get.
HBITMAP NewBitmap(int width, int height, bool mono);

// Row pitch in bytes of device-dependent bits, rounded to 16-bit words.
inline int MonoPitch(int width) { return (width + 15) / 16 * 2; }

}  // namespace platform::gdi
