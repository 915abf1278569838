// The fonts of the text and numeric-edit controls, from their style words.
#pragma once

#include "platform/gdi.h"

#pragma GCC visibility push(default)

namespace velkat10 {

// Character height of size index 0-15 (style bits 12-15).
int StyleFontHeight(WORD style);

// The font description of a "VelText" (numericEdit false) or "VelNumEdit"
// style word: every field zero except height, weight, slant, quality, face,
// pitch and family and character set.
LOGFONT ControlFont(WORD style, bool numericEdit);

}  // namespace velkat10

#pragma GCC visibility pop
