// Block transfers: ternary raster operations, colour conversions between
// monochrome and colour, the emboss sequence of the footprints, overlap,
// clipping and stretching.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "morvelo/canvas.h"

using namespace morvelo::test;

namespace {

// Each operation is worked out a second time as a plain bit formula and compared with what BitBlt
// draws. In red the inputs are F0, CC and AA, so the result equals the third byte of the operation
// code: for 0x00E20746, F0 ^ AA = 5A, 5A & CC = 48, and 48 ^ AA = E2.
TEST(GdiBlit, TernaryOperationsOnKnownPatterns) {
  // Each channel mixes all eight pattern/source/destination bit triples.
  const COLORREF P = RGB(0xF0, 0x0F, 0x3C), S = RGB(0xCC, 0x33, 0x5A), D = RGB(0xAA, 0x55, 0x96);
  using Op = std::function<uint32_t(uint32_t, uint32_t, uint32_t)>;
  struct Case {
    DWORD rop;
    const char* name;
    Op op;
  } cases[] = {
      {SRCCOPY, "SRCCOPY", [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {SRCPAINT, "SRCPAINT", [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {SRCAND, "SRCAND", [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {SRCINVERT, "SRCINVERT", [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {SRCERASE, "SRCERASE", [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {NOTSRCCOPY, "NOTSRCCOPY", [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {NOTSRCERASE, "NOTSRCERASE", [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {MERGECOPY, "MERGECOPY", [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {MERGEPAINT, "MERGEPAINT", [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {PATCOPY, "PATCOPY", [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {PATPAINT, "PATPAINT", [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {PATINVERT, "PATINVERT", [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {DSTINVERT, "DSTINVERT", [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {BLACKNESS, "BLACKNESS", [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {WHITENESS, "WHITENESS", [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
      {0x00E20746, "DSPDxax", [](uint32_t p, uint32_t s, uint32_t d) { return d ^ (s & (p ^ d)); }},
  };
  Canvas source(2, 2, S);
  for (const Case& c : cases) {
    Canvas dest(4, 3, D);
    Selected brush(dest.dc(), CreateSolidBrush(P));
    ASSERT_TRUE(BitBlt(dest.dc(), 1, 1, 2, 1, source.dc(), 0, 0, c.rop)) << c.name;
    // The formulas work on 32 bits, and ~ also sets the top byte, which is not part of the colour.
    EXPECT_EQ(dest.At(1, 1), c.op(P, S, D) & 0xFFFFFF) << c.name;
    EXPECT_EQ(dest.At(2, 1), c.op(P, S, D) & 0xFFFFFF) << c.name;
    // The transfer covers only (1, 1) and (2, 1). These two neighbours, to the right and above,
    // must keep the old colour.
    EXPECT_EQ(dest.At(3, 1), D) << c.name;
    EXPECT_EQ(dest.At(1, 0), D) << c.name;
  }
  // PatBlt takes the operations without a source and refuses the others.
  Canvas dest(2, 1, D);
  Selected brush(dest.dc(), CreateSolidBrush(P));
  EXPECT_TRUE(PatBlt(dest.dc(), 0, 0, 1, 1, PATINVERT));
  EXPECT_EQ(dest.At(0, 0), (P ^ D) & 0xFFFFFF);
  EXPECT_FALSE(PatBlt(dest.dc(), 0, 0, 1, 1, SRCCOPY));
}

TEST(GdiBlit, MonochromeAndColourConvertByTextAndBackground) {
  // Monochrome rows are padded to 16 bits, so each row takes two bytes and only the top four bits
  // of the first one count.
  const uint8_t bits[] = {0xA0, 0x00, 0x50, 0x00};  // rows "#.#." inverted: 1 = white
  HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(monoDc, mono);

  // Green appears in neither expected picture, so a pixel that was never written would stand out.
  Canvas dest(4, 2, RGB(0, 255, 0));
  SetTextColor(dest.dc(), RGB(255, 0, 0));  // black bits
  SetBkColor(dest.dc(), RGB(0, 0, 255));    // white bits
  BitBlt(dest.dc(), 0, 0, 4, 2, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(dest.Picture(), Rows({"brbr", "rbrb"}));
  // The operation acts after the conversion to colour: blue becomes yellow and red becomes cyan.
  // Inverting the bits first would merely have swapped blue and red.
  BitBlt(dest.dc(), 0, 0, 4, 2, monoDc, 0, 0, NOTSRCCOPY);
  EXPECT_EQ(dest.Picture(), Rows({"ycyc", "cycy"}));  // blue and red inverted

  // Colour to monochrome: the source background becomes white, all else black.
  Canvas colour(4, 1, RGB(255, 0, 0));
  SetPixel(colour.dc(), 1, 0, RGB(0, 0, 255));
  SetPixel(colour.dc(), 3, 0, RGB(255, 255, 255));
  SetBkColor(colour.dc(), RGB(255, 0, 0));
  // The source row is red, blue, red, white with red as its background. Only exact matches turn
  // white, so even the white pixel ends up black.
  BitBlt(monoDc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(Picture(*platform::BitmapSurface(mono), RECT{0, 0, 4, 1}), ".#.#");
  // Drawing colours on a monochrome bitmap picks the nearer of black and white.
  EXPECT_EQ(SetPixel(monoDc, 0, 1, RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(monoDc, 1, 1, RGB(100, 0, 0)), RGB(0, 0, 0));

  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
}

// The footprints of the about box: a monochrome shape pressed into the
// destination with NOTSRCCOPY, SRCCOPY, SRCAND, MERGEPAINT and SRCPAINT.
TEST(GdiBlit, EmbossSequenceShadesTheShapeEdges) {
  const int w = 3, h = 3, x = 3, y = 3;
  Canvas box(9, 9, RGB(192, 192, 192));
  HBITMAP shape = CreateBitmap(w, h, 1, 1, nullptr);  // all black
  // Holds two versions of the shape side by side: the inverted one from column 0 and the plain one
  // from column w.
  HBITMAP work = CreateCompatibleBitmap(box.dc(), 2 * w + 4, h + 4);
  HDC pic = CreateCompatibleDC(box.dc());
  HGDIOBJ oldPic = SelectObject(pic, work);
  HDC mem = CreateCompatibleDC(pic);
  HGDIOBJ oldMem = SelectObject(mem, shape);
  BitBlt(pic, 0, 0, w, h, mem, 0, 0, NOTSRCCOPY);
  BitBlt(pic, w, 0, w, h, mem, 0, 0, SRCCOPY);
  // The inverted shape is all white here, so the AND leaves a copy of the grey background in the
  // left half, kept for the last step.
  BitBlt(pic, 0, 0, w, h, box.dc(), x, y, SRCAND);
  SelectObject(mem, oldMem);
  DeleteDC(mem);
  HDC dc = box.dc();
  // A black source clears the block with SRCAND, and MERGEPAINT then sets it to white. White
  // source pixels would leave the destination alone in both steps. The two pairs together whiten
  // columns 4 to 6 of rows 3 to 6.
  BitBlt(dc, x + 1, y + 1, w, h, pic, w, 0, SRCAND);
  BitBlt(dc, x + 1, y + 1, w, h, pic, w, 0, MERGEPAINT);
  BitBlt(dc, x + 1, y, w, h, pic, w, 0, SRCAND);
  BitBlt(dc, x + 1, y, w, h, pic, w, 0, MERGEPAINT);
  // These two blacken columns 2 to 4 of rows 2 to 5, partly over the white. They must come after
  // the white pairs, which would otherwise wipe out part of the dark edge.
  BitBlt(dc, x - 1, y - 1, w, h, pic, w, 0, SRCAND);
  BitBlt(dc, x - 1, y, w, h, pic, w, 0, SRCAND);
  // ORs the saved grey over the middle block: black becomes grey again while white stays white.
  // What remains is a black edge at the top and left and a white one at the right and bottom.
  BitBlt(dc, x, y, w, h, pic, 0, 0, SRCPAINT);
  EXPECT_EQ(box.Picture(), Rows({"---------", "---------", "--###----", "--#--..--", "--#--..--", "--#--..--",
                             "----...--", "---------", "---------"}));
  SelectObject(pic, oldPic);
  DeleteDC(pic);
  DeleteObject(work);
  DeleteObject(shape);
}

TEST(GdiBlit, OverlappingCopyOnOneSurfaceDoesNotSmear) {
  Canvas canvas(5, 1);
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0)};
  for (int i = 0; i < 5; ++i) SetPixel(canvas.dc(), i, 0, colours[i]);
  // Copying pixel by pixel from the left would read cells already overwritten and give "rrrrr".
  BitBlt(canvas.dc(), 1, 0, 4, 1, canvas.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.Picture(), "rrgby");
  // The opposite shift catches the opposite order: a copy running from the right would give
  // "yyyyy".
  BitBlt(canvas.dc(), 0, 0, 4, 1, canvas.dc(), 1, 0, SRCCOPY);
  EXPECT_EQ(canvas.Picture(), "rgbyy");
}

TEST(GdiBlit, ClippingLimitsTheDestinationOnly) {
  Canvas source(6, 4, RGB(255, 0, 0));
  Canvas dest(6, 4);
  HDC dc = dest.dc();
  // Leaves columns 1 to 4 of rows 1 to 3. The exclusion then punches out columns 2 and 3 of row 2,
  // so one rectangle no longer describes the region.
  EXPECT_EQ(IntersectClipRect(dc, 1, 1, 5, 4), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dc, 2, 2, 4, 3), COMPLEXREGION);
  int saved = SaveDC(dc);
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  SelectClipRgn(dc, none);  // clip everything away for a while
  BitBlt(dc, 0, 0, 6, 4, source.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(dest.Picture(), Rows({"......", "......", "......", "......"}));
  // Brings back the clip with the hole, which SelectClipRgn had replaced after SaveDC.
  RestoreDC(dc, saved);
  BitBlt(dc, 0, 0, 6, 4, source.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(dest.Picture(), Rows({"......", ".rrrr.", ".r..r.", ".rrrr."}));
  RECT box{};
  // The clip box is the bounding rectangle, so the hole does not show in it; only the
  // COMPLEXREGION result hints at it.
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ((std::tuple{box.left, box.top, box.right, box.bottom}), (std::tuple{1, 1, 5, 4}));
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // outside the clip
  DeleteObject(none);
  // A source rectangle reaching outside its bitmap copies only what exists.
  Canvas small(2, 2, RGB(0, 0, 255));
  Canvas target(4, 4);
  // Destination (x, y) reads source (x - 1, y - 1), which exists only for x and y of 1 and 2. The
  // other pixels keep their white.
  BitBlt(target.dc(), 0, 0, 4, 4, small.dc(), -1, -1, SRCCOPY);
  EXPECT_EQ(target.Picture(), Rows({"....", ".bb.", ".bb.", "...."}));
}

TEST(GdiBlit, StretchModesDecideWhatShrinkingKeeps) {
  Canvas source(4, 1);
  SetPixel(source.dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(source.dc(), 3, 0, RGB(0, 0, 0));  // "#..#"
  struct Case {
    int mode;
    const char* picture;
  } cases[] = {{BLACKONWHITE, "##"}, {WHITEONBLACK, ".."}, {COLORONCOLOR, "#."}};
  // Each destination pixel stands for two source pixels, "#." and ".#". BLACKONWHITE combines a
  // pair with AND, so black wins twice; WHITEONBLACK uses OR, so white wins twice; COLORONCOLOR
  // drops pixels and here keeps the first of each pair, "#" and ".".
  for (const Case& c : cases) {
    Canvas dest(2, 1, RGB(255, 0, 0));
    SetStretchBltMode(dest.dc(), c.mode);
    StretchBlt(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(dest.Picture(), c.picture) << c.mode;
  }
  // Enlarging repeats pixels; opposite signs mirror.
  Canvas two(2, 1, RGB(255, 0, 0));
  SetPixel(two.dc(), 1, 0, RGB(0, 0, 255));
  Canvas big(4, 2);
  StretchBlt(big.dc(), 0, 0, 4, 2, two.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(big.Picture(), Rows({"rrbb", "rrbb"}));
  // A width of -4 from x = 4 fills columns 3 down to 0, which mirrors the picture. The height is
  // 1, so the second row still shows the earlier, unmirrored copy.
  StretchBlt(big.dc(), 4, 0, -4, 1, two.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(big.Picture(), Rows({"bbrr", "rrbb"}));
}

}  // namespace
