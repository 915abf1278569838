// DrawText's layout on its own, measured by a fixed-pitch stand-in for a
// font: five pixels a character, tabs to the next multiple of 40.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_layout.h"

namespace {

using platform::gdi::LayOutText;
using platform::gdi::TextLayout;

// Each line advances y by this much, so the expected places below step by 12.
constexpr int kLineHeight = 12;

// A tab always moves on, even from a stop: x = 5 goes to 40, and x = 40 goes to 80. Thus "a\tb"
// measures 5, then 40, then 45.
int FixedWidth(std::string_view run) {
  int x = 0;
  for (char c : run) x = c == '\t' ? (x / 40 + 1) * 40 : x + 5;
  return x;
}

// "text" u=underline w=width at x,y, one line each.
std::vector<std::string> Describe(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const auto& l : layout.lines)
    out.push_back("\"" + l.text + "\" u=" + std::to_string(l.underline) + " w=" + std::to_string(l.width) + " at " +
                  std::to_string(l.x) + "," + std::to_string(l.y));
  return out;
}

// Runs LayOutText over a table of inputs with no DC or real font, so each expected number can be
// worked out by hand from five pixels a character and twelve a line.
TEST(TextLayout, LinesBreaksPrefixesAndPlaces) {
  struct Case {
    const char* name;
    std::string text;
    RECT box;
    UINT format;
    std::vector<std::string> lines;
    // The left and top edges stay those of the box, and the right edge normally follows the widest
    // line, even for centred or right-aligned text. With DT_WORDBREAK it is at least the box's own
    // right edge: two lines of 20 in a box of 25 give 25, while a word of 40 in a box of 20 gives
    // 40.
    RECT bounds;  // as DT_CALCRECT leaves the box
  };
  // An origin away from 0,0 shows whether the box's offset reaches both the lines and the bounds.
  const RECT box{10, 20, 110, 60};
  // Places follow from the space left over. Centred, "abcd" starts at (100 - 20) / 2 = 40 and
  // "abc" at 85 / 2 = 42, rounded down. A single line of 12 in a box of 40 starts at y = 14 when
  // centred and 28 at the bottom. A line that fills the width exactly still fits, as "three four"
  // does with 50.
  const Case cases[] = {
      {"one line, left", "Open", box, DT_LEFT, {"\"Open\" u=-1 w=20 at 10,20"}, {10, 20, 30, 32}},
      {"empty text is one empty line", "", box, 0, {"\"\" u=-1 w=0 at 10,20"}, {10, 20, 10, 32}},
      {"CR LF and LF end lines", "one\r\ntwo\nthree", box, 0,
       {"\"one\" u=-1 w=15 at 10,20", "\"two\" u=-1 w=15 at 10,32", "\"three\" u=-1 w=25 at 10,44"},
       {10, 20, 35, 56}},
      {"a prefix underlines the next character", "&File", box, 0, {"\"File\" u=0 w=20 at 10,20"}, {10, 20, 30, 32}},
      {"a doubled prefix is one ampersand", "a&&b", box, 0, {"\"a&b\" u=-1 w=15 at 10,20"}, {10, 20, 25, 32}},
      {"a doubled prefix, then a prefix", "&&&x", box, 0, {"\"&x\" u=1 w=10 at 10,20"}, {10, 20, 20, 32}},
      {"a prefix at the end stays", "ab&", box, 0, {"\"ab&\" u=-1 w=15 at 10,20"}, {10, 20, 25, 32}},
      {"the last prefix underlines", "&a&b", box, 0, {"\"ab\" u=1 w=10 at 10,20"}, {10, 20, 20, 32}},
      {"DT_NOPREFIX keeps the ampersand", "&File", box, DT_NOPREFIX, {"\"&File\" u=-1 w=25 at 10,20"},
       {10, 20, 35, 32}},
      {"tabs are measured by the caller", "a\tb", box, 0, {"\"a\tb\" u=-1 w=45 at 10,20"}, {10, 20, 55, 32}},
      {"words fill each line up to the box's width", "one two three four five", RECT{0, 0, 50, 40}, DT_WORDBREAK,
       {"\"one two\" u=-1 w=35 at 0,0", "\"three four\" u=-1 w=50 at 0,12", "\"five\" u=-1 w=20 at 0,24"},
       {0, 0, 50, 36}},
      {"a word wider than the box stays whole and widens the box", "abcdefgh ij", RECT{0, 0, 20, 40}, DT_WORDBREAK,
       {"\"abcdefgh\" u=-1 w=40 at 0,0", "\"ij\" u=-1 w=10 at 0,12"},
       {0, 0, 40, 24}},
      {"blanks at a break are dropped", "ab   cd", RECT{0, 0, 10, 40}, DT_WORDBREAK,
       {"\"ab\" u=-1 w=10 at 0,0", "\"cd\" u=-1 w=10 at 0,12"}, {0, 0, 10, 24}},
      {"the underline follows its word to the next line", "aaaa &bbbb", RECT{0, 0, 25, 40}, DT_WORDBREAK,
       {"\"aaaa\" u=-1 w=20 at 0,0", "\"bbbb\" u=0 w=20 at 0,12"},
       {0, 0, 25, 24}},
      {"each source line breaks on its own", "ab cd\nef", RECT{0, 0, 10, 40}, DT_WORDBREAK,
       {"\"ab\" u=-1 w=10 at 0,0", "\"cd\" u=-1 w=10 at 0,12", "\"ef\" u=-1 w=10 at 0,24"},
       {0, 0, 10, 36}},
      {"centred", "abcd", RECT{0, 0, 100, 40}, DT_CENTER, {"\"abcd\" u=-1 w=20 at 40,0"}, {0, 0, 20, 12}},
      {"centred, an odd remainder rounds down", "abc", RECT{0, 0, 100, 40}, DT_CENTER,
       {"\"abc\" u=-1 w=15 at 42,0"}, {0, 0, 15, 12}},
      {"right", "abcd", RECT{0, 0, 100, 40}, DT_RIGHT, {"\"abcd\" u=-1 w=20 at 80,0"}, {0, 0, 20, 12}},
      {"every line aligned on its own", "a\nabc", RECT{0, 0, 100, 40}, DT_RIGHT,
       {"\"a\" u=-1 w=5 at 95,0", "\"abc\" u=-1 w=15 at 85,12"},
       {0, 0, 15, 24}},
      {"one line, centred both ways", "OK", RECT{0, 0, 100, 40}, DT_SINGLELINE | DT_CENTER | DT_VCENTER,
       {"\"OK\" u=-1 w=10 at 45,14"}, {0, 0, 10, 12}},
      {"one line at the bottom", "OK", RECT{0, 0, 100, 40}, DT_SINGLELINE | DT_BOTTOM, {"\"OK\" u=-1 w=10 at 0,28"},
       {0, 0, 10, 12}},
      {"DT_VCENTER without DT_SINGLELINE stays at the top", "OK", RECT{0, 0, 100, 40}, DT_VCENTER,
       {"\"OK\" u=-1 w=10 at 0,0"}, {0, 0, 10, 12}},
      {"on a single line breaks are blanks and CRs go", "&a\r\nb c", RECT{0, 0, 100, 40}, DT_SINGLELINE,
       {"\"a b c\" u=0 w=25 at 0,0"}, {0, 0, 25, 12}},
      {"DT_SINGLELINE does not break words", "aaaa bbbb", RECT{0, 0, 10, 40}, DT_SINGLELINE | DT_WORDBREAK,
       {"\"aaaa bbbb\" u=-1 w=45 at 0,0"}, {0, 0, 45, 12}},
  };
  for (const Case& c : cases) {
    // Adds the case's name to each failure below, since they all share the same lines of code.
    SCOPED_TRACE(c.name);
    const TextLayout layout = LayOutText(c.text, c.box, c.format, kLineHeight, FixedWidth);
    EXPECT_EQ(Describe(layout), c.lines);
    // Empty text still counts as one line, so its height is 12 and not 0.
    EXPECT_EQ(layout.height, kLineHeight * static_cast<int>(c.lines.size()));
    // Edge by edge, a failure names the side that is off.
    EXPECT_EQ(layout.bounds.left, c.bounds.left);
    EXPECT_EQ(layout.bounds.top, c.bounds.top);
    EXPECT_EQ(layout.bounds.right, c.bounds.right);
    EXPECT_EQ(layout.bounds.bottom, c.bounds.bottom);
  }
}

}  // namespace
