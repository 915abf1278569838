/*
 * Calls the library's drawing routines on small canvases and checks the pixels they leave. A
 * canvas starts in one background colour, and its picture turns pixels into letters by a shared
 * legend, one string per row: F is the face colour, W white, S shadow, K black and a dot the
 * untouched background. Bevel and grid tests compare whole pictures, while the plate tests sample
 * pixels or build the picture from strings. The text tests compare canvases with each other,
 * because glyph shapes depend on the font.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "colours.h"
#include "velkat10/velkat10.h"

namespace {

using namespace velkat10::test;

// Depth 1 gives two one-pixel rings. The outer one is white on top and left and shadow on the
// right and bottom; the inner one swaps the colours. In both rings the top right corner belongs to
// the right edge and the bottom left corner to the left edge. The face keeps 10 - 2 * 2 = 6 pixels
// each way.
TEST(Bevels, SimplePlateOnTenByTen) {
  Canvas c(10, 10, kBack);
  const RECT r = {0, 0, 10, 10};
  FILLSIMPLE3DRECT(c.dc(), &r, 1, kFace, kWhite, kShadow);
  EXPECT_EQ(c.Picture(Legend()), Rows({
                                     "WWWWWWWWWS",
                                     "WSSSSSSSWS",
                                     "WSFFFFFFWS",
                                     "WSFFFFFFWS",
                                     "WSFFFFFFWS",
                                     "WSFFFFFFWS",
                                     "WSFFFFFFWS",
                                     "WSFFFFFFWS",
                                     "WSWWWWWWWS",
                                     "WSSSSSSSSS",
                                 }));
}

// The black border takes one pixel on each side and the two rings of the simple plate go into the
// 8 by 8 that is left, so the face shrinks to 10 - 2 * 3 = 4 pixels each way.
TEST(Bevels, PlateInsideABlackBorderOnTenByTen) {
  Canvas c(10, 10, kBack);
  const RECT r = {0, 0, 10, 10};
  FILL3DRECT(c.dc(), &r, 1, kFace, kWhite, kShadow);
  EXPECT_EQ(c.Picture(Legend()), Rows({
                                     "KKKKKKKKKK",
                                     "KWWWWWWWSK",
                                     "KWSSSSSWSK",
                                     "KWSFFFFWSK",
                                     "KWSFFFFWSK",
                                     "KWSFFFFWSK",
                                     "KWSFFFFWSK",
                                     "KWSWWWWWSK",
                                     "KWSSSSSSSK",
                                     "KKKKKKKKKK",
                                 }));
}

TEST(Bevels, WiderBandsAndTheFrameWithoutFill) {
  Canvas c(10, 10, kBack);
  const RECT r = {0, 0, 10, 10};
  // Width 2 or 3: two rings a band; the frame leaves the inside alone.
  FRAMESIMPLE3DRECT(c.dc(), &r, 3, kBlack, kWhite);
  // Two bands of two rings use up 8 of the 10 pixels, so only the 2 by 2 middle keeps the
  // background. Each ring follows the corner rule of a single ring, which makes the colours meet
  // in diagonal steps.
  EXPECT_EQ(c.Picture(Legend()), Rows({
                                     "KKKKKKKKKW",
                                     "KKKKKKKKWW",
                                     "KKWWWWWKWW",
                                     "KKWWWWKKWW",
                                     "KKWW..KKWW",
                                     "KKWW..KKWW",
                                     "KKWWKKKKWW",
                                     "KKWKKKKKWW",
                                     "KKWWWWWWWW",
                                     "KWWWWWWWWW",
                                 }));
}

TEST(Bevels, SolidRectangleFrameAndEngravedLine) {
  Canvas c(8, 6, kBack);
  const RECT r = {1, 1, 4, 3};
  // Right and bottom of a RECT are exclusive: {1, 1, 4, 3} fills columns 1 to 3 and rows 1 to 2.
  FULLCOLRECT(c.dc(), &r, kFace);
  // These numbers are a corner and a size, and the far edge is drawn too: x runs from 4 to 4 + 3 =
  // 7 and y from 2 to 2 + 2 = 4, a frame of 4 by 3 pixels.
  DRAWFRAMERECT(c.dc(), 4, 2, 3, 2, kBlack);
  // White covers columns 0 to 2, without the end point 3, and shadow the three columns after them.
  DRAWENGRAVEDLINE(c.dc(), 0, 5, 3, 5, 0, kWhite, kShadow);
  EXPECT_EQ(c.Picture(Legend()), Rows({
                                     "........",
                                     ".FFF....",
                                     ".FFFKKKK",
                                     "....K..K",
                                     "....KKKK",
                                     "WWWSSS..",
                                 }));
}

// The slant is 20 / 4 = 5, so the top edge covers columns 5 to 29 and the bottom edge 0 to 24. The
// samples at 4 and 5 pin the start of the top edge to the pixel.
TEST(Plates, RhombusSlantsByAQuarterOfItsHeight) {
  Canvas c(30, 20, kBack);
  const RECT r = {0, 0, 30, 20};
  FILL3DRHOMBO(c.dc(), &r, 1, kFace, kWhite, kShadow);
  EXPECT_EQ(c.At(4, 0), kBack);
  EXPECT_EQ(c.At(5, 0), kWhite);   // the top edge starts 5 in
  EXPECT_EQ(c.At(0, 19), kWhite);  // the slanted left edge ends at the corner
  EXPECT_EQ(c.At(29, 0), kShadow);
  EXPECT_EQ(c.At(24, 19), kShadow);  // the right edge slants 5 back
  EXPECT_EQ(c.At(27, 19), kBack);
  EXPECT_EQ(c.At(15, 10), kFace);
}

TEST(Plates, RoundedPlateWithDepthZeroFillsTheMiddleBand) {
  Canvas c(40, 10, kBack);
  const RECT r = {0, 0, 40, 10};
  FILL3DROUND(c.dc(), &r, 0, kFace, kWhite, kShadow);
  // With depth 0 the round ends stay background: 4 + 32 + 4 columns make up the 40. Rows 0 to 8
  // are filled and the last row is left alone.
  std::string row = std::string(4, '.') + std::string(32, 'F') + std::string(4, '.');
  std::string expected;
  for (int y = 0; y < 9; ++y) expected += row + '\n';
  expected += std::string(40, '.');
  EXPECT_EQ(c.Picture(Legend()), expected);
}

TEST(Plates, RoundedPlateRingsAreLightLeftAndShadowRight) {
  Canvas c(40, 12, kBack);
  const RECT r = {0, 0, 40, 12};
  FILL3DROUND(c.dc(), &r, 1, kFace, kWhite, kShadow);
  EXPECT_EQ(c.At(20, 0), kWhite);    // top line
  EXPECT_EQ(c.At(20, 11), kShadow);  // bottom line
  EXPECT_EQ(c.At(0, 5), kWhite);     // left end of the half-disc outline
  EXPECT_EQ(c.At(20, 5), kFace);
  EXPECT_EQ(c.At(0, 0), kBack);      // rounded corner
}

TEST(Grid, LinesAndOffsets) {
  Canvas c(10, 8, kBack);
  const RECT r = {0, 0, 10, 7};
  const INT16 offsets[] = {2, 6};
  // Horizontal lines fall on y 0, 3 and 6, which is the count returned; the two vertical offsets
  // do not add to it. A line is white with its shadow one pixel below or to the right, and the
  // verticals overwrite the horizontals. The shadow of the last line lands on row 7, below the
  // rectangle, so the canvas is 8 high.
  EXPECT_EQ(DRAWHORVARGRID(c.dc(), &r, 2, offsets, 3), 3);
  EXPECT_EQ(c.Picture(Legend()), Rows({
                                     "WWWSWWWSWW",
                                     "SSWSSSWSSS",
                                     "..WS..WS..",
                                     "WWWSWWWSWW",
                                     "SSWSSSWSSS",
                                     "..WS..WS..",
                                     "WWWSWWWSWW",
                                     "SSSSSSSSSS",
                                 }));
  Canvas empty(4, 4, kBack);
  // Top equals bottom, so no line fits. With an offset count of 0 the array may be null.
  const RECT flat = {0, 2, 4, 2};
  EXPECT_EQ(DRAWHORVARGRID(empty.dc(), &flat, 0, nullptr, 1), 0);
  // The count follows the rectangle's height of 7, although this canvas is only 4 high.
  EXPECT_EQ(DRAWHORVARGRID(empty.dc(), &r, 0, nullptr, 0), 7);  // spacing 0 is taken as 1
}

TEST(EffectText, EachStyleIsItsRelief) {
  const char* text = "Ag";
  // For the shadow style, upperLeft holds the shadow's colour and lowerRight is unused.
  struct Style {
    int style;
    COLORREF text, upperLeft, lowerRight;
    bool shadow;
  };
  const Style styles[] = {
      {1, kBlack, kShadow, kWhite, false},
      {2, kBlack, kWhite, kShadow, false},
      {3, kBlack, kShadow, 0, true},
      {4, RGB(160, 160, 160), kShadow, kWhite, false},
      {5, RGB(224, 224, 224), kWhite, kShadow, false},
      {6, RGB(255, 127, 0), kShadow, kWhite, false},
      {7, RGB(255, 255, 0), kShadow, kWhite, false},
  };
  for (const Style& s : styles) {
    Canvas centred(60, 40, kFace), manual(60, 40, kFace);
    // The effects draw the text more than once, slightly shifted; an opaque text background would
    // wipe out the earlier passes.
    SetBkMode(centred.dc(), TRANSPARENT);
    SetBkMode(manual.dc(), TRANSPARENT);
    CENTERTEXTOUT(centred.dc(), 5, 4, 50, 30, text, s.style);
    const DWORD extent = GetTextExtent(manual.dc(), text, 2);
    // The box is 50 by 30 at (5, 4), so its centre is (30, 19). Halving the extent by integer
    // division is part of the expected position: a width of 17 moves the text 8 to the left.
    const int x = 5 + 25 - LOWORD(extent) / 2, y = 4 + 15 - HIWORD(extent) / 2;
    if (s.shadow)
      SHADOWTEXT(manual.dc(), text, x, y, HIWORD(extent) / 8, s.text, s.upperLeft);
    else
      ENGRAVETEXT(manual.dc(), text, x, y, 0, s.text, s.upperLeft, s.lowerRight);
    EXPECT_EQ(centred.Pixels(), manual.Pixels()) << "style " << s.style;
    // Guards against both canvases being equal only because nothing was drawn.
    EXPECT_NE(centred.Pixels(), Canvas(60, 40, kFace).Pixels()) << "style " << s.style;
  }
}

TEST(EffectText, FlatIsBlackAndStylesFromEightDrawNothing) {
  Canvas flat(60, 40, kFace);
  SetBkMode(flat.dc(), TRANSPARENT);
  // White beforehand, so black pixels prove that style 0 sets the colour itself.
  SetTextColor(flat.dc(), kWhite);
  CENTERTEXTOUT(flat.dc(), 0, 0, 60, 40, "W", 0);
  int black = 0;
  for (COLORREF p : flat.Pixels()) black += p == kBlack;
  EXPECT_GT(black, 0);
  EXPECT_EQ(GetTextColor(flat.dc()), kBlack);

  for (int style : {8, 9, 255}) {
    Canvas c(60, 40, kFace);
    EXPECT_EQ(CENTERTEXTOUT(c.dc(), 0, 0, 60, 40, "W", style), 0);
    EXPECT_EQ(c.Pixels(), Canvas(60, 40, kFace).Pixels());
  }
}

TEST(EffectText, EngraveOrderLeavesTheTextColourSelected) {
  Canvas c(40, 30, kFace);
  SetBkMode(c.dc(), TRANSPARENT);
  // The fifth argument is 99 here and 0 in the style table; the text must still land at (10, 5).
  ENGRAVETEXT(c.dc(), "I", 10, 5, 99, RGB(255, 0, 0), kBlack, kWhite);
  EXPECT_EQ(GetTextColor(c.dc()), RGB(255, 0, 0));
  // The text itself is drawn last, so it covers the relief where they meet.
  Canvas plain(40, 30, kFace);
  SetBkMode(plain.dc(), TRANSPARENT);
  SetTextColor(plain.dc(), RGB(255, 0, 0));
  TextOut(plain.dc(), 10, 5, "I", 1);
  const auto a = c.Pixels(), b = plain.Pixels();
  // Checks one direction only: wherever plain text is red the engraved one must be too, while
  // relief pixels beside the glyph may differ.
  for (size_t i = 0; i < a.size(); ++i) {
    if (b[i] == RGB(255, 0, 0)) {
      ASSERT_EQ(a[i], RGB(255, 0, 0)) << i;
    }
  }
}

}  // namespace
