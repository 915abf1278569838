// The colours the control library draws with and their letters in the
// ASCII pictures of the test support's canvas.
#pragma once

#include <map>

#include "morvelo/canvas.h"
#include "platform/gdi.h"

namespace velkat10::test {

using morvelo::test::Canvas;
using morvelo::test::Rows;

constexpr COLORREF kBack = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(127, 127, 127);

inline const std::map<COLORREF, char>& Legend() {
  static const std::map<COLORREF, char> legend = {
      {kBack, '.'}, {kBlack, 'K'}, {kWhite, 'W'}, {kFace, 'F'}, {kShadow, 'S'}};
  return legend;
}

}  // namespace velkat10::test
