/*
 * Turns a text into placed display lines without drawing anything. LayOutText splits the source,
 * strips the mnemonic markers of each line, breaks it into words where asked, and only then
 * computes bounds and positions, which need the line count and widths. Markers go first so that
 * they add nothing to the widths.
 */
#include "text_layout.h"

#include <algorithm>

namespace platform::gdi {
namespace {

// Removes the mnemonic markers of one source line.
TextLine StripPrefix(std::string_view src, bool prefix) {
  TextLine line;
  for (size_t i = 0; i < src.size(); ++i) {
    // "A&&B &C" becomes "A&B C" with underline 4. An '&' at the very end stays as text, and of
    // several markers the last one counts.
    if (prefix && src[i] == '&' && i + 1 < src.size()) {
      ++i;
      if (src[i] != '&') line.underline = static_cast<int>(line.text.size());
    }
    line.text += src[i];
  }
  return line;
}

// The source lines: the whole text on a single line, else split at '\n'
// (a '\r' before it belongs to the break).
std::vector<std::string_view> SourceLines(std::string_view all, UINT format) {
  std::vector<std::string_view> sources;
  if (format & DT_SINGLELINE) {
    sources.push_back(all);
    return sources;
  }
  size_t start = 0;
  for (size_t i = 0; i <= all.size(); ++i) {
    // The extra step at the end closes the last line, so empty text gives one empty line and a
    // final '\n' adds another.
    if (i == all.size() || all[i] == '\n') {
      std::string_view s = all.substr(start, i - start);
      if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
      sources.push_back(s);
      start = i + 1;
    }
  }
  return sources;
}

// Greedy breaking at blanks; a word wider than the box stays whole.
void BreakWords(const TextLine& whole, int boxWidth, const RunWidthFn& width, std::vector<TextLine>& lines) {
  size_t pos = 0;
  const std::string& t = whole.text;
  const std::string_view view(t);
  do {
    size_t end = pos, fit = std::string::npos;
    while (end < t.size()) {
      size_t wordEnd = t.find(' ', end);
      if (wordEnd == std::string::npos) wordEnd = t.size();
      // fit is the end of the last word accepted. While it is unset the word is taken whatever its
      // width, so each pass makes progress. With unit widths and a box of 5, "aa bb cc" breaks
      // into "aa bb" and "cc".
      if (width(view.substr(pos, wordEnd - pos)) > boxWidth && fit != std::string::npos) break;
      fit = wordEnd;
      end = wordEnd < t.size() ? wordEnd + 1 : wordEnd;
    }
    if (fit == std::string::npos) fit = t.size();
    TextLine part;
    part.text = t.substr(pos, fit - pos);
    // The underline index moves from the whole line to the part that holds it.
    if (whole.underline >= static_cast<int>(pos) && whole.underline < static_cast<int>(fit))
      part.underline = whole.underline - static_cast<int>(pos);
    part.width = width(part.text);
    lines.push_back(std::move(part));
    pos = fit;
    while (pos < t.size() && t[pos] == ' ') ++pos;
  } while (pos < t.size());
}

}  // namespace

TextLayout LayOutText(std::string_view text, const RECT& box, UINT format, int lineHeight, const RunWidthFn& width) {
  TextLayout layout;
  const bool prefix = !(format & DT_NOPREFIX);
  const int boxWidth = box.right - box.left;
  for (std::string_view src : SourceLines(text, format)) {
    TextLine whole = StripPrefix(src, prefix);
    if (format & DT_SINGLELINE) {
      std::replace(whole.text.begin(), whole.text.end(), '\n', ' ');
      std::erase(whole.text, '\r');
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      whole.width = width(whole.text);
      layout.lines.push_back(std::move(whole));
      continue;
    }
    BreakWords(whole, boxWidth, width, layout.lines);
  }
  layout.height = lineHeight * static_cast<int>(layout.lines.size());

  int widest = 0;
  for (const TextLine& l : layout.lines) widest = std::max(widest, l.width);
  layout.bounds = box;
  // Word-broken text keeps the box's width unless an unbreakable word sticks out; otherwise the
  // right edge follows the widest line.
  if (!(format & DT_WORDBREAK) || widest > boxWidth) layout.bounds.right = box.left + widest;
  layout.bounds.bottom = box.top + layout.height;

  int y = box.top;
  // Vertical alignment applies to single lines alone: a 16-high line centred in a box 0..40 starts
  // at 12.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = box.top + (box.bottom - box.top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = box.bottom - lineHeight;
  }
  for (TextLine& l : layout.lines) {
    l.x = box.left;
    if (format & DT_CENTER)
      l.x = box.left + (boxWidth - l.width) / 2;
    else if (format & DT_RIGHT)
      l.x = box.right - l.width;
    l.y = y;
    y += lineHeight;
  }
  return layout;
}

}  // namespace platform::gdi
