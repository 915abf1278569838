// The decoration's colour list ("@#700#770#070...") and the colours of its
// gradient, column by column or row by row.
#pragma once

#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace velkat10 {

constexpr size_t kMaxRainbowColours = 16;

// The colours after the leading "@" (the caller checks for it); each token
// "#rgb" gives components of digit x 32.
std::vector<COLORREF> ParseColourList(const char* list);

struct Gradient {
  bool leftToRight = false;
  std::vector<COLORREF> colours;  // one a column (left to right) or a row
};

// The gradient through `colours` (two or more) over a width x height area.
Gradient RainbowGradient(const std::vector<COLORREF>& colours, int width, int height);

}  // namespace velkat10

#pragma GCC visibility pop
