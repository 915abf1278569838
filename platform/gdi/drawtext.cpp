// DrawText: lines, word breaks, tabs, alignment and the '&' mnemonic
// prefix, laid out in a rectangle.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "text.h"

using namespace platform;
using namespace platform::gdi;

namespace {

struct Line {
  std::string text;
  int underline = -1;  // index of the mnemonic character, -1 for none
  int width = 0;
};

// Removes the mnemonic markers of one source line.
Line StripPrefix(std::string_view src, bool prefix) {
  Line line;
  for (size_t i = 0; i < src.size(); ++i) {
    if (prefix && src[i] == '&' && i + 1 < src.size()) {
      ++i;
      if (src[i] != '&') line.underline = static_cast<int>(line.text.size());
    }
    line.text += src[i];
  }
  return line;
}

}  // namespace

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  Dc* d = GetDc(dc);
  if (!d || !rect) return 0;
  std::string_view all(text ? text : "", text ? (count < 0 ? std::strlen(text) : static_cast<size_t>(count)) : 0);
  FontInstance& font = FontOf(*d);
  const FontMetrics& m = font.Metrics();
  const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  TabStops tabs{0, nullptr, rect->left, 8 * m.aveCharWidth};
  const TabStops* useTabs = (format & DT_EXPANDTABS) ? &tabs : nullptr;
  const bool prefix = !(format & DT_NOPREFIX);
  const int boxWidth = rect->right - rect->left;

  // Source lines, then word-broken display lines.
  std::vector<std::string_view> sources;
  if (format & DT_SINGLELINE) {
    sources.push_back(all);
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); ++i) {
      if (i == all.size() || all[i] == '\n') {
        std::string_view s = all.substr(start, i - start);
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        sources.push_back(s);
        start = i + 1;
      }
    }
  }
  auto widthOf = [&](const std::string& s) { return RunWidth(*d, s, useTabs, rect->left) ; };
  std::vector<Line> lines;
  for (std::string_view src : sources) {
    Line whole = StripPrefix(src, prefix);
    if (format & DT_SINGLELINE) {
      std::replace(whole.text.begin(), whole.text.end(), '\n', ' ');
      std::erase(whole.text, '\r');
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      whole.width = widthOf(whole.text);
      lines.push_back(std::move(whole));
      continue;
    }
    // Greedy breaking at blanks; a word wider than the box stays whole.
    size_t pos = 0;
    const std::string& t = whole.text;
    do {
      size_t end = pos, fit = std::string::npos;
      while (end < t.size()) {
        size_t wordEnd = t.find(' ', end);
        if (wordEnd == std::string::npos) wordEnd = t.size();
        if (widthOf(t.substr(pos, wordEnd - pos)) > boxWidth && fit != std::string::npos) break;
        fit = wordEnd;
        end = wordEnd < t.size() ? wordEnd + 1 : wordEnd;
      }
      if (fit == std::string::npos) fit = t.size();
      Line part;
      part.text = t.substr(pos, fit - pos);
      if (whole.underline >= static_cast<int>(pos) && whole.underline < static_cast<int>(fit))
        part.underline = whole.underline - static_cast<int>(pos);
      part.width = widthOf(part.text);
      lines.push_back(std::move(part));
      pos = fit;
      while (pos < t.size() && t[pos] == ' ') ++pos;
    } while (pos < t.size());
  }

  const int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    if (!(format & DT_WORDBREAK) || widest > boxWidth) rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  Painter painter = d->MakePainter();
  const uint32_t back = d->DevicePixel(d->state.bkColor);
  const uint32_t fore = d->DevicePixel(d->state.textColor);
  for (const Line& l : lines) {
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (boxWidth - l.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - l.width;
    if (d->state.bkMode == OPAQUE && !l.text.empty()) {
      RECT cell{x, y, x + l.width, y + lineHeight};
      if (clip)
        cell = RECT{std::max(cell.left, clip->left), std::max(cell.top, clip->top), std::min(cell.right, clip->right),
                    std::min(cell.bottom, clip->bottom)};
      painter.FillRect(cell, R2_COPYPEN, back);
    }
    tabs.origin = rect->left;
    DrawRun(*d, x, y, l.text, clip, nullptr, useTabs);
    if (l.underline >= 0) {
      int ux = x + RunWidth(*d, std::string_view(l.text).substr(0, l.underline), useTabs, x);
      int uw = font.Advance(static_cast<uint8_t>(l.text[l.underline]));
      int uy = y + m.ascent + 1;
      RECT bar{ux, uy, ux + uw, uy + 1};
      if (clip)
        bar = RECT{std::max(bar.left, clip->left), std::max(bar.top, clip->top), std::min(bar.right, clip->right),
                   std::min(bar.bottom, clip->bottom)};
      painter.FillRect(bar, R2_COPYPEN, fore);
    }
    y += lineHeight;
  }
  return total;
}
