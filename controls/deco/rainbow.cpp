/*
 * Turns a text list of colours into a gradient with one colour for each column or row. The parser
 * yields the key colours, and the gradient walks from each to the next in equal segments along the
 * longer side, a square counting as tall. Neither function draws or keeps state.
 */
#include "rainbow.h"

#include <algorithm>

namespace velkat10 {
namespace {

// 7 gives 224; 8 would give 256 and is capped at 255, as is 9.
int Component(char digit) { return std::min((digit - '0') * 32, 255); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Blend(int from, int to, int t, int length) { return from + (to - from) * t / length; }

}  // namespace

std::vector<COLORREF> ParseColourList(const char* p) {
  std::vector<COLORREF> colours;
  while (*p != '\0' && *p != '.' && colours.size() < kMaxRainbowColours) {
    // The tests stop at the first mismatch, so a token cut short by the terminator is never read
    // past.
    if (p[0] == '#' && IsDigit(p[1]) && IsDigit(p[2]) && IsDigit(p[3])) {
      colours.push_back(RGB(Component(p[1]), Component(p[2]), Component(p[3])));
      p += 4;
    } else {
      ++p;  // blanks and strays between tokens
    }
  }
  return colours;
}

Gradient RainbowGradient(const std::vector<COLORREF>& colours, int width, int height) {
  Gradient g;
  const int c = static_cast<int>(colours.size());
  if (c < 2 || width <= 0 || height <= 0) return g;
  g.leftToRight = width > height;
  const int steps = g.leftToRight ? width : height;
  // Four colours over 100 columns give segments of 33; the one column left over repeats the last
  // blend.
  int length = g.leftToRight ? width / (c - 1) : height / (c - 1) + 1;
  // More colours than columns would give a zero segment length.
  length = std::max(length, 1);
  g.colours.reserve(steps);
  int i = 0, t = 0;
  for (int n = 0; n < steps; ++n) {
    if (t >= length) {
      if (i < c - 2) {
        ++i;
        t = 0;
      } else {
        --t;  // the last colour holds to the end
      }
    }
    const COLORREF a = colours[i], b = colours[i + 1];
    g.colours.push_back(RGB(Blend(GetRValue(a), GetRValue(b), t, length), Blend(GetGValue(a), GetGValue(b), t, length),
                            Blend(GetBValue(a), GetBValue(b), t, length)));
    ++t;
  }
  return g;
}

}  // namespace velkat10
