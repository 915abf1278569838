// DrawText: the layout (text_layout.cpp) measured with the DC's font, then
// each line painted at its place with its background, its tabs and the
// prefix's underline, clipped to the rectangle unless DT_NOCLIP.
#include <algorithm>
#include <cstring>
#include <string>

#include "text.h"
#include "text_layout.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// A null clip leaves the rectangle as it is. When the two don't overlap the result comes back
// inverted, not emptied: 0..10 clipped to 20..30 gives left 20, right 10.
RECT Clipped(RECT r, const RECT* clip) {
  if (!clip) return r;
  return RECT{std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
              std::min(r.bottom, clip->bottom)};
}

// The background goes down before the text because it would otherwise cover the glyphs. It spans
// the line's measured width and the full line height, external leading included when that was
// asked for.
void PaintLines(Dc& d, const TextLayout& layout, int lineHeight, const RECT* clip, const TabStops* tabs) {
  FontInstance& font = FontOf(d);
  const FontMetrics& m = font.Metrics();
  Painter painter = d.MakePainter();
  const uint32_t back = d.DevicePixel(d.state.bkColor);
  const uint32_t fore = d.DevicePixel(d.state.textColor);
  for (const TextLine& l : layout.lines) {
    if (d.state.bkMode == OPAQUE && !l.text.empty())
      painter.FillRect(Clipped(RECT{l.x, l.y, l.x + l.width, l.y + lineHeight}, clip), R2_COPYPEN, back);
    DrawRun(d, l.x, l.y, l.text, clip, nullptr, tabs);
    if (l.underline >= 0) {
      // The underline starts where the text before the marked character ends, so that prefix is
      // measured with the same tab stops as the drawn run. A negative index means no mark; the
      // index must lie inside the line's text.
      const int ux = l.x + RunWidth(d, std::string_view(l.text).substr(0, l.underline), tabs, l.x);
      const int uw = font.Advance(static_cast<uint8_t>(l.text[l.underline]));
      // With a line at y 10 and an ascent of 12 the underline is the single pixel row 23.
      const int uy = l.y + m.ascent + 1;
      painter.FillRect(Clipped(RECT{ux, uy, ux + uw, uy + 1}, clip), R2_COPYPEN, fore);
    }
  }
}

}  // namespace

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  Dc* d = GetDc(dc);
  if (!d || !rect) return 0;
  // A negative count means the text is zero-terminated; a null text is laid out as an empty string
  // whatever the count.
  std::string_view all(text ? text : "", text ? (count < 0 ? std::strlen(text) : static_cast<size_t>(count)) : 0);
  const FontMetrics& m = FontOf(*d).Metrics();
  const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  // Tab stops every eight average characters from the rectangle's left edge.
  const TabStops tabs{0, nullptr, rect->left, 8 * m.aveCharWidth};
  // The same pointer goes to measuring and painting, so both agree on whether tabs expand. With an
  // average width of 6 the stops lie 48 pixels apart.
  const TabStops* useTabs = (format & DT_EXPANDTABS) ? &tabs : nullptr;
  const int left = rect->left;
  const TextLayout layout =
      LayOutText(all, *rect, format, lineHeight, [&](std::string_view s) { return RunWidth(*d, s, useTabs, left); });
  // Calculation changes just the right and bottom edges, and returns before anything is painted.
  if (format & DT_CALCRECT) {
    rect->right = layout.bounds.right;
    rect->bottom = layout.bounds.bottom;
    return layout.height;
  }
  PaintLines(*d, layout, lineHeight, (format & DT_NOCLIP) ? nullptr : rect, useTabs);
  return layout.height;
}
