// The formatted text view drawn on the headless screen: line breaks,
// wrapping, tab stops, colours, bold carried across lines, the long-word
// case, and codes cut off by the end of the text.
#include <gtest/gtest.h>

#include "install_fixture.h"

namespace morvelo::test {
namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class TextView : public InstallTest {
 protected:
  HWND Show(const std::string& text, int width = 300, int height = 200) {
    if (view) DestroyWindow(view);
    view = CreateWindow("SimpleTextClass", text.c_str(), WS_POPUP | WS_VISIBLE, 20, 20, width, height, 0, 0,
                        TestInstance(), nullptr);
    RunUntilIdle();
    return view;
  }
  RECT Inner() {
    RECT r;
    GetClientRect(view, &r);
    InflateRect(&r, -4, -4);
    return r;
  }
  // Runs of rows with ink: one per drawn line.
  std::vector<std::pair<int, int>> Lines() {
    const RECT r = Inner();
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    for (int y = r.top; y < r.bottom; ++y) {
      bool ink = false;
      for (int x = r.left; x < r.right && !ink; ++x) ink = ClientPixel(view, x, y) != kFace;
      if (ink && !inLine) lines.push_back({y, y});
      if (ink) lines.back().second = y;
      inLine = ink;
    }
    return lines;
  }
  // Leftmost and rightmost x with the colour in rows [top, bottom]; -1 when none.
  std::pair<int, int> Span(COLORREF colour, int top, int bottom) {
    const RECT r = Inner();
    int left = -1, right = -1;
    for (int y = top; y <= bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (ClientPixel(view, x, y) == colour) {
          if (left < 0 || x < left) left = x;
          right = std::max(right, x);
        }
    return {left, right};
  }
  int CharWidth() {
    HDC dc = GetDC(view);
    HFONT font = CreateFont(18, 9, 0, 0, 400, 0, 0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, 1,
                            FF_ROMAN | DEFAULT_PITCH, "Roman");
    HGDIOBJ old = SelectObject(dc, font);
    const int width = LOWORD(GetTextExtent(dc, "M", 1));
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(view, dc);
    return width;
  }
  HWND view = 0;
};

TEST_F(TextView, BarsBreakLinesUnlessABackslashTakesThem) {
  struct Case {
    const char* text;
    size_t lines;
  };
  const Case cases[] = {{"one|two", 2}, {"one\\|two", 1}, {"one\ntwo\r\nthree", 3}, {"a||b", 2},
                        {"ends in a code\\", 1}, {"ends in a colour\\c", 1}, {"", 0}};
  for (const Case& c : cases) {
    Show(c.text);
    EXPECT_EQ(Lines().size(), c.lines) << c.text;
  }
}

TEST_F(TextView, WrapsAtBlanksWithinTheMargins) {
  Show("aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo", 120, 300);
  EXPECT_GE(Lines().size(), 4u);
  const RECT r = Inner();
  for (int y = 0; y < 300; ++y) {
    for (int x = r.right; x < 120; ++x) {
      const COLORREF c = ClientPixel(view, x, y);
      ASSERT_TRUE(c == kFace || c == kBlack || c == RGB(255, 255, 255)) << "ink in the margin at " << x << "," << y;
    }
  }
}

TEST_F(TextView, ColourCodeChangesTheFollowingCharacters) {
  Show("\\c4red\\c0 black");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  const auto red = Span(kRed, lines[0].first, lines[0].second);
  const auto black = Span(kBlack, lines[0].first, lines[0].second);
  ASSERT_GE(red.first, 0);
  ASSERT_GE(black.first, 0);
  EXPECT_LT(red.second, black.first);
}

TEST_F(TextView, LongWordEmptiesItsLineAndTheRest) {
  Show("short|" + std::string(60, 'x') + " more|next");
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(TextView, TabsAdvanceToTheNextStop) {
  Show("x");
  const int cw = CharWidth();
  const RECT r = Inner();
  struct Case {
    const char* text;
    int stop;
  };
  const Case cases[] = {{"\tX", 4}, {"\t\tX", 8}, {"M\tX", 4}};
  for (const Case& c : cases) {
    Show(c.text);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << c.text;
    const int xAt = r.left + c.stop * cw;
    // The X starts at the stop: nothing black between the start of the
    // line (or the M) and a little before the stop, ink right after it.
    int firstAfterGap = -1;
    for (int x = xAt - 2; x < xAt + cw && firstAfterGap < 0; ++x)
      for (int y = lines[0].first; y <= lines[0].second; ++y)
        if (ClientPixel(view, x, y) == kBlack) firstAfterGap = x;
    EXPECT_GE(firstAfterGap, xAt - 2) << c.text;
    EXPECT_LT(firstAfterGap, xAt + cw) << c.text;
    for (int x = r.left + (c.text[0] == 'M' ? cw + 1 : 0); x < xAt - 2; ++x)
      for (int y = lines[0].first; y <= lines[0].second; ++y)
        ASSERT_NE(ClientPixel(view, x, y), kBlack) << c.text << " ink before the stop at x " << x;
  }
}

TEST_F(TextView, BoldStaysOnIntoTheNextLines) {
  // Red bold letters have a black shadow; plain red ones have none.
  Show("\\c4\\Bab|cd\\b|ef");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_GE(Span(kBlack, lines[0].first, lines[0].second).first, 0);
  EXPECT_GE(Span(kBlack, lines[1].first, lines[1].second).first, 0) << "bold carried into the second line";
  EXPECT_LT(Span(kBlack, lines[2].first, lines[2].second).first, 0) << "switched off";
  EXPECT_GE(Span(kRed, lines[2].first, lines[2].second).first, 0);
}

}  // namespace
}  // namespace morvelo::test
