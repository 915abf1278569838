// Closed figures and brush fills: what lies inside the bounding box, what
// the pen outlines and what a missing pen changes.
#include <gtest/gtest.h>

#include <functional>

#include "morvelo/canvas.h"

using namespace morvelo::test;

namespace {

struct Tools {
  Tools(HDC dc, HGDIOBJ pen, COLORREF brush)
      : pen_(dc, pen, false), brush_(dc, CreateSolidBrush(brush)) {}
  Selected pen_, brush_;
};

TEST(GdiFigures, OutlineAndFillInsideTheBox) {
  struct Case {
    const char* name;
    int stockPen;
    std::function<void(HDC)> draw;
    std::string picture;
  } cases[] = {
      {"rectangle", BLACK_PEN, [](HDC dc) { Rectangle(dc, 0, 0, 5, 4); },
       Rows({"#####...", "#rrr#...", "#rrr#...", "#####...", "........", "........"})},
      // Without a pen the figure is one pixel smaller each way.
      {"rectangle without pen", NULL_PEN, [](HDC dc) { Rectangle(dc, 0, 0, 5, 4); },
       Rows({"rrrr....", "rrrr....", "rrrr....", "........", "........", "........"})},
      {"ellipse", BLACK_PEN, [](HDC dc) { Ellipse(dc, 0, 0, 6, 6); },
       Rows({".####...", "#rrrr#..", "#rrrr#..", "#rrrr#..", "#rrrr#..", ".####..."})},
      // The left half-disc of a rounded plate: counter-clockwise from top to
      // bottom, the straight side outlined too.
      {"chord", BLACK_PEN, [](HDC dc) { Chord(dc, 0, 0, 8, 6, 4, 0, 4, 6); },
       Rows({"..##....", ".#r#....", "#rr#....", "#rr#....", ".#r#....", "..##...."})},
      {"round rectangle", BLACK_PEN, [](HDC dc) { RoundRect(dc, 0, 0, 8, 6, 4, 4); },
       Rows({".######.", "#rrrrrr#", "#rrrrrr#", "#rrrrrr#", "#rrrrrr#", ".######."})},
      // The slanted plate: a parallelogram filled without a pen.
      {"polygon without pen", NULL_PEN,
       [](HDC dc) {
         POINT p[] = {{1, 0}, {8, 0}, {7, 4}, {0, 4}};
         Polygon(dc, p, 4);
       },
       Rows({".rrrrrrr", ".rrrrrrr", "rrrrrrr.", "rrrrrrr.", "........", "........"})},
      // With a pen the closed outline runs through every vertex.
      {"polygon", BLACK_PEN,
       [](HDC dc) {
         POINT p[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
         Polygon(dc, p, 4);
       },
       Rows({"#####...", "#rrr#...", "#rrr#...", "#rrr#...", "#####...", "........"})},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 6);
    Tools tools(canvas.dc(), GetStockObject(c.stockPen), RGB(255, 0, 0));
    c.draw(canvas.dc());
    EXPECT_EQ(canvas.Picture(), c.picture) << c.name;
  }
}

TEST(GdiFigures, OneColourRectanglesAndTheirUses) {
  Canvas canvas(8, 5);
  HDC dc = canvas.dc();
  {
    // A pen and brush of one colour cover the whole rectangle.
    Selected pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
    Selected brush(dc, CreateSolidBrush(RGB(0, 0, 255)));
    Rectangle(dc, 0, 0, 3, 5);
  }
  {
    // A null pen and a rectangle two wide and one too tall: one column.
    Selected pen(dc, GetStockObject(NULL_PEN), false);
    Selected brush(dc, CreateSolidBrush(RGB(0, 255, 0)));
    Rectangle(dc, 4, 1, 6, 5);
  }
  // The default black pen on a rectangle two wide: a 2-pixel black line.
  Rectangle(dc, 6, 0, 8, 3);
  EXPECT_EQ(canvas.Picture(), Rows({"bbb...##", "bbb.g.##", "bbb.g.##", "bbb.g...", "bbb....."}));
}

TEST(GdiFigures, XorFigureDrawnTwiceVanishes) {
  Canvas canvas(9, 7, RGB(0, 255, 255));
  const platform::Surface before = canvas.surface();
  HDC dc = canvas.dc();
  SetROP2(dc, R2_XORPEN);
  Tools tools(dc, GetStockObject(WHITE_PEN), RGB(255, 0, 0));
  for (int i = 0; i < 2; ++i) {
    Ellipse(dc, 0, 0, 9, 7);
    Pie(dc, 1, 1, 8, 6, 8, 3, 4, 0);
  }
  EXPECT_EQ(canvas.surface().pixels, before.pixels);
}

TEST(GdiFills, BrushCallsIgnoreTheBinaryMode) {
  Canvas canvas(6, 4);
  HDC dc = canvas.dc();
  SetROP2(dc, R2_XORPEN);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 6, 4}, inner{1, 1, 5, 3}, left{0, 0, 2, 4};
  FillRect(dc, &all, red);
  FillRect(dc, &all, red);  // copied, not XORed: still red
  FrameRect(dc, &inner, (HBRUSH)GetStockObject(BLACK_BRUSH));
  InvertRect(dc, &left);
  EXPECT_EQ(canvas.Picture(), Rows({"ccrrrr", "c.###r", "c.###r", "ccrrrr"}));
  DeleteObject(red);
}

}  // namespace

namespace {

// Figures cut by a clip rectangle show exactly the unclipped figure's
// pixels inside it: clipping never adds outline where the cut is.
TEST(GdiFigures, ClippedFiguresAreTheUnclippedOnesCut) {
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
  } cases[] = {
      {"ellipse", [](HDC dc) { Ellipse(dc, 2, 3, 37, 28); }},
      {"round rectangle", [](HDC dc) { RoundRect(dc, 1, 1, 39, 29, 12, 10); }},
      {"chord", [](HDC dc) { Chord(dc, 0, 0, 40, 30, 40, 0, 0, 30); }},
      {"pie", [](HDC dc) { Pie(dc, 0, 0, 40, 30, 40, 15, 20, 0); }},
      {"polygon", [](HDC dc) {
         POINT p[] = {{3, 2}, {36, 9}, {20, 28}, {5, 20}};
         Polygon(dc, p, 4);
       }},
  };
  for (const Case& c : cases) {
    Canvas whole(40, 30), cut(40, 30);
    for (Canvas* canvas : {&whole, &cut}) {
      Tools tools(canvas->dc(), GetStockObject(BLACK_PEN), RGB(255, 0, 0));
      if (canvas == &cut) IntersectClipRect(canvas->dc(), 10, 8, 30, 21);
      c.draw(canvas->dc());
    }
    int shown = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        bool inside = x >= 10 && x < 30 && y >= 8 && y < 21;
        const uint32_t w = whole.surface().At(x, y);
        ASSERT_EQ(cut.surface().At(x, y), inside ? w : 0xFFFFFFu) << c.name << " " << x << "," << y;
        shown += inside && w != 0xFFFFFF;
      }
    EXPECT_GT(shown, 0) << c.name;
  }
}

}  // namespace
