/*
 * Checks the fonts derived from a style word, then the look of label and decoration windows by
 * reading back screen pixels. The fixture places the controls on a parent of known colour, so
 * pixels that still have that colour show where a control drew nothing. Text is detected by
 * counting black pixels, which avoids depending on exact letter shapes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "text/fonts.h"
#include "window_fixture.h"

namespace {

using velkat10::test::ControlWindows;

// Equal channels stand for the grey texture; black and white pass too.
bool IsGrey(COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }

struct FontCase {
  WORD style;
  bool numericEdit;
  const char* face;
  int height, weight;
  BYTE italic, charSet, pitchAndFamily, quality;
};

TEST(ControlFonts, FromTheStyleWord) {
  // In these cases the top digit goes with the height (E is 48, 7 is 18, 0 is 7), bit 0x0100 with
  // bold and bit 0x0008 with italic. The low three bits go with the face, and the number editor
  // has its own list: 3 is WingDings for a label but Courier there.
  const FontCase cases[] = {
      {0xEB0D, false, "Times New Roman", 48, FW_BOLD, 1, ANSI_CHARSET, FF_ROMAN, 1},
      {0x7B06, false, "MS Sans Serif", 18, FW_BOLD, 0, ANSI_CHARSET, FF_SWISS, 1},
      {0x0003, false, "WingDings", 7, FW_NORMAL, 0, SYMBOL_CHARSET, 0x00, 1},
      {0x4104, false, "Ariel", 12, FW_BOLD, 0, ANSI_CHARSET, FF_SWISS, 1},
      {0xF008, false, "Ariel", 72, FW_NORMAL, 1, ANSI_CHARSET, FF_SWISS, 1},
      {0x0002, true, "Fixedsys", 7, FW_NORMAL, 0, ANSI_CHARSET, FF_MODERN, 0},
      {0x1003, true, "Courier", 8, FW_NORMAL, 0, ANSI_CHARSET, 0x00, 0},
      {0x9001, true, "Times New Roman", 22, FW_NORMAL, 0, ANSI_CHARSET, FF_ROMAN, 0},
  };
  for (const FontCase& c : cases) {
    const LOGFONT f = velkat10::ControlFont(c.style, c.numericEdit);
    EXPECT_STREQ(f.lfFaceName, c.face) << std::hex << c.style;
    EXPECT_EQ(f.lfHeight, c.height) << std::hex << c.style;
    EXPECT_EQ(f.lfWeight, c.weight) << std::hex << c.style;
    EXPECT_EQ(f.lfItalic, c.italic) << std::hex << c.style;
    EXPECT_EQ(f.lfCharSet, c.charSet) << std::hex << c.style;
    EXPECT_EQ(f.lfPitchAndFamily, c.pitchAndFamily) << std::hex << c.style;
    EXPECT_EQ(f.lfQuality, c.quality) << std::hex << c.style;
    EXPECT_EQ(f.lfWidth, 0);
    EXPECT_EQ(f.lfUnderline, 0);
  }
}

class TextControls : public ControlWindows {};

TEST_F(TextControls, TransparentOrTexturedBackground) {
  HWND clear = Control("VelText", "Title", 0x7104, 10, 10, 200, 30, 1);
  // Differs from the style above only in bit 0x0800, which turns the textured background on.
  HWND textured = Control("VelText", "Title", 0x7904, 10, 50, 200, 30, 2);
  EXPECT_EQ(ScreenAt(clear, 2, 2), kParentColour);
  EXPECT_EQ(ScreenAt(clear, 198, 27), kParentColour);
  EXPECT_TRUE(IsGrey(ScreenAt(textured, 2, 2)));
  EXPECT_EQ(CountColour(textured, kParentColour), 0);
  // The text itself is there: black letters with their relief.
  EXPECT_GT(CountColour(clear, RGB(0, 0, 0)), 10);
}

TEST_F(TextControls, TexturedLabelsLookTheSameEveryTime) {
  HWND a = Control("VelText", "", 0x7904, 10, 10, 100, 30, 1);
  HWND b = Control("VelText", "", 0x7904, 10, 50, 100, 30, 2);
  // The very first paint makes the texture, which draws from the seeded
  // generator too; every paint after it lays the same tiles.
  InvalidateRect(a, nullptr, TRUE);
  Pump();
  // ASSERT ends the test at the first differing pixel instead of reporting up to 3000 of them.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(ScreenAt(a, x, y), ScreenAt(b, x, y)) << x << "," << y;
}

TEST_F(TextControls, EmptyCaptionAndANewCaption) {
  HWND t = Control("VelText", "", 0x7104, 10, 10, 200, 30);
  EXPECT_EQ(CountColour(t, kParentColour), 200 * 30);
  // Nothing is invalidated here, so the change of text has to bring about the repaint itself.
  SetWindowText(t, "Now");
  Pump();
  EXPECT_GT(CountColour(t, RGB(0, 0, 0)), 10);
  EXPECT_LT(CountColour(t, kParentColour), 200 * 30);
}

class Decorations : public ControlWindows {};

TEST_F(Decorations, SingleColourAndNothingToDraw) {
  HWND red = Control("VelDeco", "@#700", 0, 10, 10, 40, 6, 1);
  // A colour digit is worth 32, so 7 gives 224.
  EXPECT_EQ(CountColour(red, RGB(224, 0, 0)), 40 * 6);
  // Nothing is painted when no colour follows the "@", when the "@" is missing, or when "." ends
  // the list before its first colour.
  const char* transparent[] = {"@", "#700#007", "@."};
  for (const char* caption : transparent) {
    HWND d = Control("VelDeco", caption, 0, 10, 30, 40, 6, 2);
    EXPECT_EQ(CountColour(d, kParentColour), 40 * 6) << caption;
    // The next pass puts its control in the same place, so this one has to go first.
    DestroyWindow(d);
  }
  // These types leave the area untouched although the caption holds a valid colour list.
  for (WORD type : {DECO_TRIANGLE, DECO_FRACGEN, DECO_CHAOS}) {
    HWND d = Control("VelDeco", "@#700#007", type, 10, 30, 40, 6, 3);
    EXPECT_EQ(CountColour(d, kParentColour), 40 * 6) << type;
    DestroyWindow(d);
  }
}

TEST_F(Decorations, GradientColumnsAndRows) {
  HWND across = Control("VelDeco", "@#700#007", 0, 10, 10, 100, 3, 1);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(ScreenAt(across, 0, y), RGB(224, 0, 0));
    EXPECT_EQ(ScreenAt(across, 50, y), RGB(112, 0, 112));
    // The last colour is approached but not reached: blue is 224 x 99 / 100 = 221 and red 224 -
    // 221 = 3.
    EXPECT_EQ(ScreenAt(across, 99, y), RGB(3, 0, 221));
  }
  // Taller than wide: rows; L = 10 / 1 + 1 = 11.
  HWND down = Control("VelDeco", "@#700#007", 0, 150, 10, 4, 10, 2);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(ScreenAt(down, x, 0), RGB(224, 0, 0));
    // Row 9 of 11 steps: 224 x 9 / 11 = 183 for blue, which leaves 41 for red.
    EXPECT_EQ(ScreenAt(down, x, 9), RGB(224 - 224 * 9 / 11, 0, 224 * 9 / 11));
  }
}

TEST_F(Decorations, FramesAndShadow) {
  // A sunken frame is black at the top left and white at the bottom right, a raised one the
  // reverse. It is one pixel wide, so the fill begins at 1, 1.
  HWND sunk = Control("VelDeco", "@#070", BUTTEXT_IMPRESS, 10, 10, 20, 10, 1);
  EXPECT_EQ(ScreenAt(sunk, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(ScreenAt(sunk, 19, 9), RGB(255, 255, 255));
  EXPECT_EQ(ScreenAt(sunk, 1, 1), RGB(0, 224, 0));
  HWND raised = Control("VelDeco", "@#070", BUTTEXT_OUTPRESS, 40, 10, 20, 10, 2);
  EXPECT_EQ(ScreenAt(raised, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ScreenAt(raised, 19, 9), RGB(0, 0, 0));
  HWND shadow = Control("VelDeco", "@#070", BUTTEXT_SHADOW, 70, 10, 20, 10, 3);
  EXPECT_EQ(ScreenAt(shadow, 0, 0), RGB(0, 224, 0));
  // The shadow takes two pixels off the right and the bottom, so the coloured face is 18 x 8 and
  // ends here.
  EXPECT_EQ(ScreenAt(shadow, 17, 7), RGB(0, 224, 0));
  EXPECT_EQ(ScreenAt(shadow, 19, 9), RGB(0, 0, 0));
  EXPECT_EQ(ScreenAt(shadow, 18, 5), RGB(0, 0, 0));
  EXPECT_TRUE(IsGrey(ScreenAt(shadow, 19, 0)));  // texture where the shadow does not reach
}

}  // namespace
