// DrawText's layout, apart from any DC: the source lines, the '&' mnemonic
// prefix, word breaks, the lines' places for the alignment, and the
// rectangle DT_CALCRECT gives back. Widths come from the caller (the DC's
// font, tabs expanded as the format asks), so the layout is the same for
// every painter.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

// One display line: its characters without the prefix markers, the one
// the prefix underlines, its width, and its cell's top-left corner.
struct TextLine {
  std::string text;
  int underline = -1;  // index in text, -1 for none
  int width = 0;
  int x = 0, y = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  int height = 0;  // of all lines: what DrawText returns
  RECT bounds{};   // the rectangle as DT_CALCRECT leaves it
};

// Width of a run of a line's characters, measured from the box's left edge.
using RunWidthFn = std::function<int(std::string_view)>;

TextLayout LayOutText(std::string_view text, const RECT& box, UINT format, int lineHeight, const RunWidthFn& width);

}  // namespace platform::gdi
