// Fonts and text: the face mapping, cell and character heights, extents,
// alignment, clipping, backgrounds and the rendering quality.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "morvelo/canvas.h"
#include "platform/gdi_font.h"

using namespace morvelo::test;

namespace {

// Fills in the CreateFont arguments that these tests leave alone. A positive height asks for a
// cell height, a negative one for a character height.
HFONT Font(int height, const char* face, int weight = FW_NORMAL, BYTE pitchAndFamily = 0, BYTE quality = 0,
           BYTE charset = ANSI_CHARSET, BYTE underline = 0) {
  return CreateFont(height, 0, 0, 0, weight, 0, underline, 0, charset, 0, 0, quality, pitchAndFamily, face);
}

// Bounding box of every pixel that is not `background`; empty when none.
RECT Ink(const platform::Surface& s, uint32_t background = 0xFFFFFF) {
  // Starts inside out, so the first pixel found sets all four sides and a blank surface leaves a
  // rectangle that Empty recognises. Right and bottom are exclusive: a lone pixel at 3,4 gives {3,
  // 4, 4, 5}.
  RECT r{s.width, s.height, 0, 0};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, y) != background) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}

// Callers need this before they compare edges, because the inside-out rectangle of a blank surface
// would pass many bounds checks.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Checks both sides of the substitution: the family that is really used, and the name and metrics
// the program gets to see. Nothing is drawn, so a canvas of 2 by 2 is enough.
TEST(GdiFonts, FaceNamesMapToMetricCompatibleFamilies) {
  struct Case {
    const char* face;
    BYTE pitchAndFamily;
    const char* family;
  } cases[] = {
      {"Arial", 0, "Liberation Sans"},
      {"Ariel", FF_SWISS, "Liberation Sans"},
      {"MS Sans Serif", FF_SWISS, "Liberation Sans"},
      {"Helv", 0, "Liberation Sans"},
      {"System", 0, "Liberation Sans"},
      {"Times New Roman", FF_ROMAN, "Liberation Serif"},
      {"Tms Rmn", 0, "Liberation Serif"},
      {"Roman", FF_ROMAN, "Liberation Serif"},
      {"Courier", 0, "Liberation Mono"},
      {"Courier New", 0, "Liberation Mono"},
      {"Fixedsys", FF_MODERN, "Liberation Mono"},
      {"WingDings", 0, "DejaVu Sans"},
      // Unknown faces fall back by family, never fail.
      {"No Such Face", FF_ROMAN, "Liberation Serif"},
      {"", FF_MODERN | FIXED_PITCH, "Liberation Mono"},
      {"", 0, "Liberation Sans"},
  };
  Canvas canvas(2, 2);
  for (const Case& c : cases) {
    HFONT f = Font(-12, c.face, FW_NORMAL, c.pitchAndFamily);
    // Even an unknown or empty face must give a usable handle, and the checks below make no sense
    // without one.
    ASSERT_NE(f, 0) << c.face;
    EXPECT_EQ(platform::ResolvedFontFamily(f), c.family) << c.face;
    Selected font(canvas.dc(), f);
    char face[LF_FACESIZE];
    GetTextFace(canvas.dc(), sizeof face, face);
    EXPECT_STREQ(face, c.face);  // programs see the name they asked for
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(canvas.dc(), &tm));
    EXPECT_GT(tm.tmAveCharWidth, 0) << c.face;
  }
}

// For h = 18 the first font's cell is 18 high. With -18 the cell less its internal leading is 18,
// so the cell itself must come out taller.
TEST(GdiFonts, PositiveHeightIsTheCellNegativeTheCharacter) {
  Canvas canvas(2, 2);
  for (const char* face : {"Ariel", "Times New Roman", "Courier", "WingDings"}) {
    for (int h : {8, 13, 18, 30, 48}) {
      TEXTMETRIC cell{}, character{};
      {
        Selected font(canvas.dc(), Font(h, face));
        GetTextMetrics(canvas.dc(), &cell);
      }
      {
        Selected font(canvas.dc(), Font(-h, face));
        GetTextMetrics(canvas.dc(), &character);
      }
      EXPECT_EQ(cell.tmHeight, h) << face << " " << h;
      EXPECT_EQ(cell.tmAscent + cell.tmDescent, cell.tmHeight);
      // Internal leading is the part of the cell above the characters, so taking it off leaves the
      // height that a negative value asks for.
      EXPECT_EQ(character.tmHeight - character.tmInternalLeading, h) << face << " " << h;
      EXPECT_GT(character.tmHeight, cell.tmHeight) << face << " " << h;
    }
  }
}

// The extent must equal the plain sum of the widths, which rules out kerning and rounding over the
// whole run. Callers can then place text by adding up single widths.
TEST(GdiFonts, ExtentsAreTheSumOfCharacterWidths) {
  Canvas canvas(2, 2);
  Selected font(canvas.dc(), Font(-13, "MS Sans Serif", FW_BOLD));
  const char* text = "Processing state";
  int widths[256];
  ASSERT_TRUE(GetCharWidth(canvas.dc(), 0, 255, widths));
  int sum = 0;
  // The cast keeps codes above 127 from becoming negative indices where char is signed.
  for (const char* p = text; *p; ++p) sum += widths[static_cast<uint8_t>(*p)];
  TEXTMETRIC tm{};
  GetTextMetrics(canvas.dc(), &tm);
  DWORD extent = GetTextExtent(canvas.dc(), text, static_cast<int>(std::strlen(text)));
  // The extent packs the width into the low word and the height into the high word.
  EXPECT_EQ(LOWORD(extent), sum);
  EXPECT_EQ(HIWORD(extent), tm.tmHeight);
  EXPECT_GT(widths['W'], widths['i']);  // a proportional face
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set means variable pitch
  EXPECT_EQ(LOWORD(GetTextExtent(canvas.dc(), "", 0)), 0);
  SetTextCharacterExtra(canvas.dc(), 2);
  // The extra goes after each character, the last one included, so two characters add 2 * 2 = 4.
  EXPECT_EQ(LOWORD(GetTextExtent(canvas.dc(), "ab", 2)), widths['a'] + widths['b'] + 4);

  Selected mono(canvas.dc(), Font(-13, "Courier"));
  // The extra spacing belongs to the DC and not to the font, so selecting another font does not
  // clear it.
  SetTextCharacterExtra(canvas.dc(), 0);
  EXPECT_EQ(LOWORD(GetTextExtent(canvas.dc(), "iiii", 4)), LOWORD(GetTextExtent(canvas.dc(), "WWWW", 4)));
  TEXTMETRIC fixed{};
  GetTextMetrics(canvas.dc(), &fixed);
  EXPECT_FALSE(fixed.tmPitchAndFamily & TMPF_FIXED_PITCH);
}

// Draws the same text with and without clipping and compares them, so clipping must neither leak
// outside the box nor shift or alter what is inside.
TEST(GdiText, ClippedTextStaysInItsRectangle) {
  Canvas canvas(120, 30);
  HDC dc = canvas.dc();
  Selected font(dc, Font(-18, "Ariel", FW_BOLD));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  const char* text = "0-1234567890-9999999";
  // The text is centred on x = 40, the middle of the box, and its cell starts at y = 2, two pixels
  // above the box. The clip therefore has work to do at the sides and may have some at the top.
  RECT box{20, 4, 60, 24};
  ExtTextOut(dc, 40, 2, ETO_CLIPPED, &box, text, static_cast<UINT>(std::strlen(text)), nullptr);
  RECT ink = Ink(canvas.surface());
  // A blank canvas would satisfy all four bounds below, since Ink then returns left = 120 and
  // right = 0.
  ASSERT_FALSE(Empty(ink));
  EXPECT_GE(ink.left, box.left);
  EXPECT_LE(ink.right, box.right);
  EXPECT_GE(ink.top, box.top);
  EXPECT_LE(ink.bottom, box.bottom);
  // Exactly the unclipped drawing's pixels inside the box.
  Canvas whole(120, 30);
  {
    Selected f(whole.dc(), Font(-18, "Ariel", FW_BOLD));
    SetBkMode(whole.dc(), TRANSPARENT);
    SetTextAlign(whole.dc(), TA_CENTER | TA_TOP);
    TextOut(whole.dc(), 40, 2, text, static_cast<int>(std::strlen(text)));
  }
  // These two checks prove that the unclipped text really overruns both sides. With a narrower
  // text the comparison would say nothing about clipping.
  EXPECT_LT(Ink(whole.surface()).left, box.left);  // the text is wider than the box
  EXPECT_GT(Ink(whole.surface()).right, box.right);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      // Outside the box the canvas must still be white. ASSERT stops at the first wrong pixel
      // instead of reporting up to 3600 of them.
      ASSERT_EQ(canvas.At(x, y), inside ? whole.At(x, y) : RGB(255, 255, 255)) << x << "," << y;
    }

  // Unclipped and centred, the ink spreads about x on both sides.
  Canvas free(200, 30);
  Selected font2(free.dc(), Font(-18, "Ariel", FW_BOLD));
  SetBkMode(free.dc(), TRANSPARENT);
  SetTextAlign(free.dc(), TA_CENTER | TA_TOP);
  TextOut(free.dc(), 100, 2, "-", 1);
  RECT dash = Ink(free.surface());
  // The cell starts half a width left of x, rounded down: a width of 7 would give a cell from 97
  // to 104. The dash must lie within it and have ink on both sides of 100.
  int width = LOWORD(GetTextExtent(free.dc(), "-", 1));
  EXPECT_GE(dash.left, 100 - width / 2);
  EXPECT_LE(dash.right, 100 - width / 2 + width);
  EXPECT_LT(dash.left, 100);
  EXPECT_GT(dash.right, 100);
}

// The first part relies on the DC's default opaque background mode, which is why SetBkMode is not
// called before the text is drawn.
TEST(GdiText, AlignmentBackgroundAndUnderline) {
  Canvas canvas(80, 40);
  HDC dc = canvas.dc();
  Selected font(dc, Font(20, "Times New Roman"));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int width = LOWORD(GetTextExtent(dc, "Hx", 2));
  // Opaque background: the whole cell takes the background colour.
  SetBkColor(dc, RGB(255, 0, 0));
  // The reference point 60,30 is now the right end of the text and its baseline, so the cell
  // reaches from 60 - width to 60 and begins one ascent above 30.
  SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
  TextOut(dc, 60, 30, "Hx", 2);
  RECT ink = Ink(canvas.surface());
  EXPECT_EQ(ink.left, 60 - width);
  EXPECT_EQ(ink.right, 60);
  EXPECT_EQ(ink.top, 30 - tm.tmAscent);
  EXPECT_EQ(ink.bottom, 30 - tm.tmAscent + tm.tmHeight);
  std::set<COLORREF> colours;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) colours.insert(canvas.At(x, y));
  // Exactly two colours: white would mean a gap in the background, and a blend of red and black
  // would mean smoothing that default quality does not ask for.
  EXPECT_EQ(colours, (std::set<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 0)}));

  // Underline reaches below the letters' baseline.
  Canvas plain(80, 40), underlined(80, 40);
  for (Canvas* c : {&plain, &underlined}) {
    // The comparison yields 1 for the second canvas alone, so the underline is the one difference
    // between the two drawings.
    Selected f(c->dc(), Font(20, "Ariel", FW_NORMAL, 0, 0, ANSI_CHARSET, c == &underlined));
    SetBkMode(c->dc(), TRANSPARENT);
    TextOut(c->dc(), 2, 2, "HH", 2);
  }
  EXPECT_GT(Ink(underlined.surface()).bottom, Ink(plain.surface()).bottom);
  // The underline must not move the letters, so the top of the ink stays put.
  EXPECT_EQ(Ink(underlined.surface()).top, Ink(plain.surface()).top);
}

// Black text on white gives two colours without smoothing, and edge greys add more, so the number
// of distinct pixel values shows which rendering was used.
TEST(GdiText, AntiAliasingOnlyWhenTheQualityAsksForIt) {
  struct Case {
    BYTE quality;
    bool smooth;
  } cases[] = {{DEFAULT_QUALITY, false}, {DRAFT_QUALITY, false}, {PROOF_QUALITY, true}, {ANTIALIASED_QUALITY, true}};
  for (const Case& c : cases) {
    Canvas canvas(60, 30);
    Selected font(canvas.dc(), Font(-16, "Ariel", FW_NORMAL, 0, c.quality));
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOut(canvas.dc(), 2, 2, "Ratio", 5);
    std::set<uint32_t> colours(canvas.surface().pixels.begin(), canvas.surface().pixels.end());
    EXPECT_EQ(colours.size() > 2, c.smooth) << int(c.quality);
    // Pure black must appear either way, so a blank canvas or text drawn only in greys fails.
    EXPECT_TRUE(colours.count(0)) << int(c.quality);
  }
  // A monochrome bitmap holds black and white only, smooth font or not.
  Canvas mono(60, 30, RGB(255, 255, 255), true);
  Selected font(mono.dc(), Font(-16, "Ariel", FW_NORMAL, 0, ANTIALIASED_QUALITY));
  TextOut(mono.dc(), 2, 2, "Ratio", 5);
  std::set<uint32_t> colours(mono.surface().pixels.begin(), mono.surface().pixels.end());
  // The sets must be equal, so both colours have to be present and a grey fails even with a font
  // that asks for smoothing.
  EXPECT_EQ(colours, (std::set<uint32_t>{0, 0xFFFFFF}));
}

// WingDings resolves to DejaVu Sans, the same family the letter is drawn in, so the pictures can
// differ only through how the code is mapped.
TEST(GdiText, SymbolFontCodesDrawSymbols) {
  // WingDings codes show the pictures they stand for, not the letters of
  // the same codes.
  Canvas symbol(40, 30), letter(40, 30);
  {
    Selected font(symbol.dc(), Font(-20, "WingDings", FW_NORMAL, 0, 0, SYMBOL_CHARSET));
    TextOut(symbol.dc(), 2, 2, "\xFC", 1);  // a check mark
  }
  {
    Selected font(letter.dc(), Font(-20, "DejaVu Sans"));
    TextOut(letter.dc(), 2, 2, "\xFC", 1);  // the letter u with diaeresis
  }
  // A blank symbol canvas would also differ from the letter, so the comparison below needs this
  // check.
  EXPECT_FALSE(Empty(Ink(symbol.surface())));
  EXPECT_NE(symbol.surface().pixels, letter.surface().pixels);
}

TEST(GdiFonts, SmallDialogDigitsStandApartInWholePixels) {
  // The dialog font at 8 points (11 pixels), bold as dialogs draw it and
  // regular: every digit of "1001100" (the zeros and ones that used to run
  // together) is its own run of ink columns,
  // drawn in black and white only, its advance whole pixels.
  for (const int weight : {FW_BOLD, FW_NORMAL}) {
    SCOPED_TRACE(weight);
    Canvas canvas(120, 20);
    Selected font(canvas.dc(), Font(-11, "MS Sans Serif", weight));
    TextOut(canvas.dc(), 2, 2, "1001100", 7);
    const platform::Surface& s = canvas.surface();
    int runs = 0;
    bool inInk = false;
    std::set<uint32_t> colours;
    for (int x = 0; x < s.width; ++x) {
      bool ink = false;
      for (int y = 0; y < s.height; ++y) {
        colours.insert(s.At(x, y) & 0xFFFFFF);
        ink = ink || (s.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
      }
      // A run begins where a column with ink follows one without. Seven runs need a blank column
      // between each pair of neighbours: digits that touch lower the count, and a digit split by a
      // blank column raises it.
      runs += ink && !inInk;
      inInk = ink;
    }
    EXPECT_EQ(runs, 7) << Picture(s);
    EXPECT_EQ(colours, (std::set<uint32_t>{0x000000, 0xFFFFFF})) << "no grey edges";
    SIZE one{}, nine{};
    GetTextExtentPoint(canvas.dc(), "0", 1, &one);
    GetTextExtentPoint(canvas.dc(), "000000000", 9, &nine);
    // A fractional advance would show up over nine digits: 6.2 pixels would measure 6 for one but
    // about 56 for nine, not 54.
    EXPECT_EQ(nine.cx, 9 * one.cx);
  }
}

TEST(GdiFonts, TheBitmapDialogFacesKeepTheirTallerCell) {
  // "MS Sans Serif" at 8 points had a 13-pixel cell around 11-pixel
  // letters, which dialog units follow; Arial keeps its own.
  Canvas canvas(10, 10);
  // Returns the cell height after checking that the characters are 11 pixels high, so the faces
  // differ in internal leading alone: 2 for the dialog faces and 1 for Arial.
  auto height = [&](const char* face) {
    Selected font(canvas.dc(), Font(-11, face));
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11) << face;
    return tm.tmHeight;
  };
  EXPECT_EQ(height("MS Sans Serif"), 13);
  EXPECT_EQ(height("Helv"), 13);
  EXPECT_EQ(height("Arial"), 12);
}

// Covers DrawText through a real font: measuring with DT_CALCRECT first, then placing, then the
// mnemonic underline.
TEST(GdiText, DrawTextLaysOutLines) {
  Canvas canvas(100, 60);
  HDC dc = canvas.dc();
  Selected font(dc, Font(-12, "MS Sans Serif"));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // Word breaks: a rectangle narrower than the text needs more lines.
  RECT calc{0, 0, 60, 0};
  // The length -1 means the text ends at its NUL. DT_CALCRECT only measures, so the canvas is
  // still blank when the ink of "OK" is looked for further down.
  int height = DrawText(dc, "one two three four five", -1, &calc, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GT(height, tm.tmHeight);
  // The height has to be a whole number of lines, and as the rectangle starts at 0 its bottom
  // equals that height.
  EXPECT_EQ(height % tm.tmHeight, 0);
  EXPECT_EQ(calc.bottom, height);
  // Word breaking keeps the width it was given as long as no single word is wider.
  EXPECT_EQ(calc.right, 60);
  RECT one{0, 0, 0, 0};
  EXPECT_EQ(DrawText(dc, "a&&b", -1, &one, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  // From an empty rectangle a single line widens to its text, with the doubled prefix measured as
  // one ampersand.
  EXPECT_EQ(one.right, LOWORD(GetTextExtent(dc, "a&b", 3)));

  // Centred both ways in a single line.
  RECT box{10, 10, 90, 50};
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, "OK", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT ink = Ink(canvas.surface());
  ASSERT_FALSE(Empty(ink));
  int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
  // The box's centre is 50,30. The tolerance is there because letters do not fill their cell
  // evenly, least of all vertically.
  EXPECT_NEAR(cx, 50, 2);
  EXPECT_NEAR(cy, 30, 3);

  // The mnemonic prefix underlines its letter; DT_NOPREFIX shows the '&'.
  Canvas a(60, 20), b(60, 20);
  for (Canvas* c : {&a, &b}) {
    Selected f(c->dc(), Font(-12, "MS Sans Serif"));
    RECT r{0, 0, 60, 20};
    // No letter of "File" goes below the baseline, so lower ink on the first canvas can only be
    // the underline.
    DrawText(c->dc(), c == &a ? "&File" : "File", -1, &r, DT_SINGLELINE);
  }
  EXPECT_GT(Ink(a.surface()).bottom, Ink(b.surface()).bottom);
}

}  // namespace
