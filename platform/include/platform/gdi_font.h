// What the font mapping made of a font, for the layer's tests and
// diagnostics; programs see only the face name they asked for.
#pragma once

#include <string>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace platform {

// The family the font is drawn with (e.g. "Liberation Sans" for "Arial"),
// or "" for a handle that is not a font.
std::string ResolvedFontFamily(HFONT font);

}  // namespace platform

#pragma GCC visibility pop
