// Lines: end points left out, the binary raster modes, XOR strokes that
// vanish when drawn again.
#include <gtest/gtest.h>

#include <functional>

#include "morvelo/canvas.h"

using namespace morvelo::test;

namespace {

// Draws strokes on small canvases and checks which pixels they touch and what the raster mode
// makes of them. A stroke covers its start but not its end, so joined strokes paint each corner
// once, and this lets an XOR outline close without gaps. Line sets the current position before
// drawing, so its strokes do not depend on earlier ones; the frame test chains LineTo calls
// instead, each stroke starting where the last one ended.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveTo(dc, x1, y1);
  LineTo(dc, x2, y2);
}

TEST(GdiLines, EndPointIsNotPainted) {
  struct Case {
    POINT from, to;
    std::string picture;
  } cases[] = {
      {{0, 1}, {5, 1}, Rows({"......", "#####.", "......", "......"})},
      {{5, 2}, {0, 2}, Rows({"......", "......", ".#####", "......"})},
      {{1, 3}, {1, 0}, Rows({"......", ".#....", ".#....", ".#...."})},
      {{0, 0}, {3, 3}, Rows({"#.....", ".#....", "..#...", "......"})},
      {{0, 0}, {6, 2}, Rows({"##....", "..###.", ".....#", "......"})},
      {{2, 2}, {2, 2}, Rows({"......", "......", "......", "......"})},
  };
  for (const Case& c : cases) {
    Canvas canvas(6, 4);
    Line(canvas.dc(), c.from.x, c.from.y, c.to.x, c.to.y);
    // For (0, 0) to (6, 2), y is x / 3 rounded: x 2 gives 0.67 and row 1, x 5 gives 1.67 and row
    // 2. A line from a point to itself has only an end point and paints nothing.
    EXPECT_EQ(canvas.Picture(), c.picture) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    POINT pos;
    // MoveToEx hands back the position it replaces.
    MoveToEx(canvas.dc(), 0, 0, &pos);
    EXPECT_EQ(pos.x, c.to.x);  // LineTo moved the current position to the end
    EXPECT_EQ(pos.y, c.to.y);
  }
}

// The two-ring etched frame the status bar and waveform view draw: strokes
// joined end to start, each end point left to the next stroke.
TEST(GdiLines, EtchedFramePixels) {
  Canvas canvas(6, 5, RGB(192, 192, 192));
  HDC dc = canvas.dc();
  // Right and bottom are exclusive. The first pen runs from the lower left corner up and across,
  // and the second starts on the upper right corner that the first left out. The second pen's own
  // end falls on the lower left corner, which therefore keeps the first colour.
  auto ring = [&](int l, int t, int r, int b, COLORREF upperLeft, COLORREF lowerRight) {
    {
      Selected pen(dc, CreatePen(PS_SOLID, 1, upperLeft));
      MoveTo(dc, l, b - 1);
      LineTo(dc, l, t);
      LineTo(dc, r - 1, t);
    }
    Selected pen(dc, CreatePen(PS_SOLID, 1, lowerRight));
    MoveTo(dc, r - 1, t);
    LineTo(dc, r - 1, b - 1);
    LineTo(dc, l, b - 1);
  };
  ring(0, 0, 6, 5, RGB(255, 255, 255), RGB(0, 0, 0));
  ring(1, 1, 5, 4, RGB(0, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Picture(), Rows({".....#", ".###.#", ".#--.#", ".#...#", ".#####"}));
}

TEST(GdiLines, AllSixteenBinaryModes) {
  // The red channel, 0x3C over 0x55, already contains the four combinations of pen bit and
  // destination bit, so no two modes can give the same result.
  const COLORREF penColor = RGB(0x3C, 0xA5, 0x0F), destColor = RGB(0x55, 0x0F, 0xF0);
  using Op = std::function<uint32_t(uint32_t, uint32_t)>;
  struct Case {
    int mode;
    const char* name;
    Op op;
  } cases[] = {
      {R2_BLACK, "BLACK", [](uint32_t, uint32_t) { return 0u; }},
      {R2_NOTMERGEPEN, "NOTMERGEPEN", [](uint32_t p, uint32_t d) { return ~(p | d); }},
      {R2_MASKNOTPEN, "MASKNOTPEN", [](uint32_t p, uint32_t d) { return ~p & d; }},
      {R2_NOTCOPYPEN, "NOTCOPYPEN", [](uint32_t p, uint32_t) { return ~p; }},
      {R2_MASKPENNOT, "MASKPENNOT", [](uint32_t p, uint32_t d) { return p & ~d; }},
      {R2_NOT, "NOT", [](uint32_t, uint32_t d) { return ~d; }},
      {R2_XORPEN, "XORPEN", [](uint32_t p, uint32_t d) { return p ^ d; }},
      {R2_NOTMASKPEN, "NOTMASKPEN", [](uint32_t p, uint32_t d) { return ~(p & d); }},
      {R2_MASKPEN, "MASKPEN", [](uint32_t p, uint32_t d) { return p & d; }},
      {R2_NOTXORPEN, "NOTXORPEN", [](uint32_t p, uint32_t d) { return ~(p ^ d); }},
      {R2_NOP, "NOP", [](uint32_t, uint32_t d) { return d; }},
      {R2_MERGENOTPEN, "MERGENOTPEN", [](uint32_t p, uint32_t d) { return ~p | d; }},
      {R2_COPYPEN, "COPYPEN", [](uint32_t p, uint32_t) { return p; }},
      {R2_MERGEPENNOT, "MERGEPENNOT", [](uint32_t p, uint32_t d) { return p | ~d; }},
      {R2_MERGEPEN, "MERGEPEN", [](uint32_t p, uint32_t d) { return p | d; }},
      {R2_WHITE, "WHITE", [](uint32_t, uint32_t) { return 0xFFFFFFu; }},
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 3, destColor);
    HDC dc = canvas.dc();
    Selected pen(dc, CreatePen(PS_SOLID, 1, penColor));
    EXPECT_EQ(SetROP2(dc, c.mode), R2_COPYPEN);
    Line(dc, 0, 1, 4, 1);
    // The inverting modes also set the unused top byte, which the mask removes.
    COLORREF expected = c.op(penColor, destColor) & 0xFFFFFF;
    EXPECT_EQ(canvas.At(2, 1), expected) << c.name;
    EXPECT_EQ(canvas.At(2, 0), destColor) << c.name;
  }
  Canvas canvas(1, 1);
  // Modes run from 1 to 16; a refused one returns 0 and leaves the old mode set.
  EXPECT_EQ(SetROP2(canvas.dc(), 0), 0);
  EXPECT_EQ(SetROP2(canvas.dc(), 17), 0);
  EXPECT_EQ(GetROP2(canvas.dc()), R2_COPYPEN);
}

// The selection band of the waveform view: drawn once it shows, drawn
// again it is gone, whatever lies beneath.
TEST(GdiLines, XorStrokesDrawnTwiceVanish) {
  Canvas canvas(12, 9);
  HDC dc = canvas.dc();
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) SetPixel(dc, x, y, RGB(x * 20, y * 25, (x * y) & 0xFF));
  const platform::Surface before = canvas.surface();
  auto band = [&](int x1, int x2) {
    int mid = 9 / 2;
    Line(dc, x1, 0, x1, 9);
    // Rows 3 to 5. These strokes start on the left line and flip its pixels there back again, but
    // stop short of x2. The flipped pixels checked below are ones crossed once.
    for (int y : {mid - 1, mid, mid + 1}) Line(dc, x1, y, x2, y);
    Line(dc, x2, 0, x2, 9);
  };
  Selected pen(dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  SetROP2(dc, R2_XORPEN);
  band(2, 8);
  uint32_t flipped = before.At(5, 4) ^ 0xFFFFFF;
  EXPECT_EQ(canvas.surface().At(5, 4), flipped);
  EXPECT_EQ(canvas.surface().At(5, 2), before.At(5, 2));  // between the horizontal lines and the edge
  EXPECT_EQ(canvas.surface().At(2, 0), before.At(2, 0) ^ 0xFFFFFF);
  band(2, 8);
  EXPECT_EQ(canvas.surface().pixels, before.pixels);

  // A closed polyline paints every joint once, so XOR leaves no gaps.
  Canvas square(5, 5);
  Selected black(square.dc(), CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  SetROP2(square.dc(), R2_XORPEN);
  // The last segment ends on (0, 0) without painting it; the first one has already done so.
  POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  Polyline(square.dc(), pts, 5);
  EXPECT_EQ(square.Picture(), Rows({"#####", "#...#", "#...#", "#...#", "#####"}));
}

TEST(GdiLines, WidePensCoverEachPixelOnce) {
  Canvas canvas(8, 5);
  HDC dc = canvas.dc();
  Selected pen(dc, CreatePen(PS_SOLID, 3, RGB(255, 255, 255)));
  SetROP2(dc, R2_XORPEN);
  Line(dc, 1, 2, 5, 2);
  // The 3-pixel pen reaches one pixel past its centres: the last centre painted is x 4, so the bar
  // spans columns 0 to 5.
  EXPECT_EQ(canvas.Picture(), Rows({"........", "######..", "######..", "######..", "........"}));
  Line(dc, 1, 2, 5, 2);
  // Diagonal: the pen squares overlap, yet each pixel is inverted once.
  Line(dc, 2, 0, 6, 4);
  EXPECT_EQ(canvas.Picture(), Rows({".####...", ".#####..", "..#####.", "...####.", "....###."}));
  Line(dc, 2, 0, 6, 4);
  EXPECT_EQ(canvas.Picture(), Rows({"........", "........", "........", "........", "........"}));
}

TEST(GdiLines, NullPenDrawsNothingButMoves) {
  Canvas canvas(4, 2);
  HDC dc = canvas.dc();
  SelectObject(dc, GetStockObject(NULL_PEN));
  Line(dc, 0, 0, 4, 0);
  EXPECT_EQ(canvas.Picture(), Rows({"....", "...."}));
  EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(4, 0)));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  LineTo(dc, 0, 0);  // from (4, 0), which lies outside the bitmap
  // x 4 is off the canvas and x 0 is the end point, which leaves 1 to 3.
  EXPECT_EQ(canvas.Picture(), Rows({".###", "...."}));
}

}  // namespace
