/*
 * Fills the gallery's main window with sample controls of four classes and paints coloured strips
 * behind those that are transparent. CreateSamples stores the parent window and instance in shared
 * variables, which Make reads for every control, so it must run before anything else is made. Each
 * group is laid out downwards from the top it is given. PaintBackdrops repeats some of those
 * positions as numbers of its own, so moving a group means changing both places.
 */
#include "gallery_layout.h"

#include <cstdio>

#include "platform/gdi.h"
#include "platform/user.h"
#include "velkat10/velkat10.h"

namespace gallery {
namespace {

HWND mainWindow = 0;
HINSTANCE instanceHandle = 0;
// Counts up with each control made, so no two share an identifier.
int nextId = 100;

const char* const kEffects[8] = {"Flat",         "Impress",       "Raised",         "Shadow",
                                 "Dark Impress", "Bright Raised", "Orange Impress", "Yellow Impress"};
const char* const kShapes[4] = {"Box", "Rhombus", "Nothing", "RoundedBox"};
const char* const kFaces[4] = {"Ariel", "Roman", "MS Sans Serif", "WingDings"};
const char* const kWeights[4] = {"Normal", "Bold", "Italic", "Bold Italic"};
const char* const kDecoTypes[4] = {"Flat", "Impress", "Outpress", "Shadow"};

// The style parameter holds only the low 16 bits, where the control classes keep their own
// settings; the window styles are added here.
HWND Make(const char* className, const char* caption, WORD style, int x, int y, int w, int h) {
  return CreateWindow(className, caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, mainWindow,
                      static_cast<HMENU>(nextId++), instanceHandle, nullptr);
}

void Title(const char* text, int x, int y, int w) {
  // By the layout used in Texts, 0x7B04 holds size 7, effect 3 and weight 1. The mask takes away
  // the bit for the textured background.
  Make("VelText", text, 0x7B04 & ~BUTTEXT_CLRBACK, x, y, w, 22);  // 18 px bold Ariel, shadow
}

void Buttons(int top) {
  Title("VelBut: shapes x text effects", 8, top, 400);
  for (int shape = 0; shape < 4; ++shape)
    for (int effect = 0; effect < 8; ++effect) {
      char caption[40];
      // The first column has the flat effect and shows the shape's name instead, which labels the
      // row.
      snprintf(caption, sizeof caption, "%s", effect == 0 ? kShapes[shape] : kEffects[effect]);
      // The shape is in the low bits and the effect starts at bit 8: shape 2 with effect 5 gives
      // 0x0502. With top 6 that button is at (638, 90).
      Make("VelBut", caption, static_cast<WORD>(shape | effect << 8), 8 + effect * 126, top + 24 + shape * 30, 120, 26);
    }
  const int y = top + 24 + 4 * 30;
  struct Symbol {
    const char* caption;
    int effect;
  };
  const Symbol symbols[] = {{"Play", 2}, {">", 3}, {"Stop", 1}, {"[]", 4}, {"()", 1}, {"()", 6}, {"play", 1}};
  int x = 8;
  for (const Symbol& s : symbols) {
    Make("VelBut", s.caption, static_cast<WORD>(s.effect << 8), x, y, 60, 30);
    x += 66;
  }
  // Shape 2, "Nothing", is left out of the pressed buttons.
  for (int shape : {0, 1, 3}) {
    Make("VelBut", "Pressed", static_cast<WORD>(BUT_ALWAYSPRESSED | shape | BUTTEXT_IMPRESS), x, y, 96, 30);
    x += 102;
  }
  Make("VelBut", "()", static_cast<WORD>(BUT_ALWAYSPRESSED | BUTTEXT_IMPRESS), x, y, 60, 30);
}

void Texts(int top) {
  Title("VelText: faces x weights, effects, sizes", 8, top, 500);
  for (int face = 0; face < 4; ++face)
    for (int weight = 0; weight < 4; ++weight) {
      char caption[40];
      snprintf(caption, sizeof caption, "%s %s", kFaces[face], kWeights[weight]);
      if (face == 3) snprintf(caption, sizeof caption, "%s", "Wingdings 123");
      // Face takes bits 0 and 1, weight bits 2 and 3, and the size is in the top four bits, here
      // 6. Bold Roman is therefore 1 | 1 << 2 = 5 before the rest is added.
      Make("VelText", caption, static_cast<WORD>(face | weight << 2 | BUTTEXT_IMPRESS | BUTTEXT_CLRBACK | 0x6000),
           8 + weight * 252, top + 24 + face * 22, 246, 20);
    }
  // Four rows of 22 and a gap of 4 put this at 308 when top is 192. The second, transparent row is
  // 26 lower, at 334.
  const int effects = top + 24 + 4 * 22 + 4;
  for (int effect = 0; effect < 8; ++effect) {
    Make("VelText", kEffects[effect], static_cast<WORD>(0x7004 | effect << 8 | BUTTEXT_CLRBACK), 8 + effect * 126,
         effects, 120, 24);
    // The same without the texture, over the coloured backdrop.
    Make("VelText", kEffects[effect], static_cast<WORD>(0x7004 | effect << 8), 8 + effect * 126, effects + 26, 120,
         24);
  }
  const int sizes = effects + 54;
  int x = 8;
  // Indexed by the size code in the style. The heights are used here only to make each window wide
  // enough: 7 gives 7 * 3 / 2 + 8 = 18, and 72 gives 116.
  static const int heights[16] = {7, 8, 10, 11, 12, 13, 14, 18, 20, 22, 26, 30, 36, 40, 48, 72};
  for (int size = 0; size < 16; ++size) {
    const int w = heights[size] * 3 / 2 + 8;
    // The largest size, 15, becomes 0xF000 and still fits in a WORD.
    Make("VelText", "Ag", static_cast<WORD>(size << 12 | TEXT_ROMAN | TEXT_BOLD | BUTTEXT_SHADOW | BUTTEXT_CLRBACK), x,
         sizes, w, 80);
    x += w + 2;
  }
}

void NumEdits(int top) {
  Title("VelNumEdit", 8, top, 200);
  // Captions, styles and widths belong together by index, so an added sample needs an entry in all
  // three and a higher loop limit.
  const char* captions[] = {"3600 #2 : 60 1 0 0 7200", "3725 #3 : : 60 60 0 0 0 0 86400", "5", "90 #2 : 0 0 0 0 100"};
  const WORD styles[] = {0x7004 | BUTTEXT_CLRBACK | BUTTEXT_IMPRESS, 0x7002 | BUTTEXT_OUTPRESS, 0x7001 | BUTTEXT_SHADOW,
                         0x4003 | BUTTEXT_ORANGEIMPRESS | BUTTEXT_CLRBACK};
  const int widths[] = {100, 120, 60, 210};
  int x = 8;
  for (int i = 0; i < 4; ++i) {
    Make("VelNumEdit", captions[i], styles[i], x, top + 24, widths[i], 30);
    // The last field ends at 516, just short of the decorations, which start at 520 on the same
    // row.
    x += widths[i] + 6;
  }
}

void Decos(int top) {
  Title("VelDeco", 520, top, 200);
  const char* rainbow = "@#700#770#070#077#007#707";
  for (int type = 0; type < 4; ++type) {
    // Here the number goes into the effect bits, whereas the transparent samples further down put
    // it into the low bits as the type.
    Make("VelDeco", rainbow, static_cast<WORD>(type << 8), 520 + type * 124, top + 24, 118, 12);
    Make("VelText", kDecoTypes[type], 0x2104, 520 + type * 124, top + 38, 118, 14);
  }
  Make("VelDeco", "@#666#700#770#070#077#007#707#666", BUTTEXT_IMPRESS, 520, top + 56, 496, 6);
  Make("VelDeco", "@#700#007", 0, 520, top + 66, 100, 3);
  Make("VelDeco", "@#700", BUTTEXT_OUTPRESS, 626, top + 66, 20, 20);
  Make("VelDeco", "@#007#070#700", BUTTEXT_IMPRESS, 652, top + 66, 16, 60);  // top to bottom
  // Triangle, FracGen and Chaos draw nothing: the backdrop shows through.
  for (int type = 1; type < 4; ++type) Make("VelDeco", rainbow, static_cast<WORD>(type), 680 + type * 40, top + 66, 34, 20);
  Make("VelText", "types 1-3: transparent", 0x2104, 716, top + 88, 124, 14);
}

}  // namespace

void CreateSamples(HWND main, HINSTANCE instance) {
  // These two must be set before the first group, as Make has no other way to learn the parent and
  // instance.
  mainWindow = main;
  instanceHandle = instance;
  Buttons(6);
  Texts(192);
  NumEdits(452);
  Decos(452);
}

void PaintBackdrops(HDC dc) {
  // Behind the transparent labels and the transparent decoration types.
  const RECT labels = {8, 192 + 24 + 4 * 22 + 4 + 26, 8 + 8 * 126 - 6, 192 + 24 + 4 * 22 + 4 + 50};
  FULLCOLRECT(dc, &labels, RGB(96, 128, 176));
  // Covers the three transparent decorations, which start at 452 + 66 = 518, are 20 high and reach
  // from 720 to 834.
  const RECT decos = {716, 518, 840, 538};
  FULLCOLRECT(dc, &decos, RGB(96, 128, 176));
}

}  // namespace gallery
