// A screen that changes size keeps what it had in the part both sizes share,
// so nothing flashes garbage before the window layer repaints.
#pragma once

#include <cstddef>  // surface.h uses size_t without including it

#include "platform/surface.h"

namespace platform::display {

void ResizeKeepingPixels(Surface& screen, int width, int height);

}  // namespace platform::display
