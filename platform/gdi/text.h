// Text output shared by TextOut, ExtTextOut, tabbed text and DrawText.
#pragma once

#include <string_view>

#include "dc.h"
#include "font_engine.h"

namespace platform::gdi {

FontInstance& FontOf(Dc& dc);

// Width of a run of ANSI text in the DC's font, with its character extra
// spacing; `tabs` expands tab characters when given.
struct TabStops {
  int count = 0;
  const int* stops = nullptr;
  int origin = 0;
  int defaultWidth = 0;  // used when count is 0
};
int RunWidth(Dc& dc, std::string_view text, const TabStops* tabs = nullptr, int startX = 0);

// Draws a run with its top-left cell corner at logical (x, top), clipped
// to `clip` (logical) when given; no alignment, no background.
void DrawRun(Dc& dc, int x, int top, std::string_view text, const RECT* clip, const int* dx = nullptr,
             const TabStops* tabs = nullptr);

}  // namespace platform::gdi
