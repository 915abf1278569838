// Regions: the algebra the window layer builds visible regions with, and
// the HRGN calls over it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/gdi.h"
#include "platform/region.h"

using platform::Region;

namespace {

// A region as a picture over [0, w) x [0, h): '#' inside, '.' outside.
std::string Draw(const Region& r, int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y) {
    // No newline follows the last row, to match the picture literals.
    if (y) out += '\n';
    // Asking pixel by pixel makes the picture independent of how the region is split into
    // rectangles.
    for (int x = 0; x < w; ++x) out += r.Contains(x, y) ? '#' : '.';
  }
  return out;
}

TEST(GdiRegion, OperationsMatchTheirPixelSets) {
  // The overlap is x 2 to 3 and y 1 to 2, since right and bottom edges are exclusive.
  const Region a(0, 0, 4, 3), b(2, 1, 6, 4);
  struct Case {
    const char* name;
    Region result;
    const char* picture;
  } cases[] = {
      {"union", a.Union(b), "####..\n######\n######\n..####"},
      {"intersect", a.Intersect(b), "......\n..##..\n..##..\n......"},
      {"subtract", a.Subtract(b), "####..\n##....\n##....\n......"},
      {"xor", a.Xor(b), "####..\n##..##\n##..##\n..####"},
  };
  for (const Case& c : cases) EXPECT_EQ(Draw(c.result, 6, 4), c.picture) << c.name;
}

TEST(GdiRegion, ResultsAreCanonicalBands) {
  // Two halves of one rectangle merge into it; a hole splits bands.
  Region joined = Region(0, 0, 5, 4).Union(Region(5, 0, 10, 4));
  EXPECT_TRUE(joined.IsRect());
  // Equal pixel sets must compare equal whichever way they were built.
  EXPECT_EQ(joined, Region(0, 0, 10, 4));
  Region stacked = Region(0, 0, 10, 2).Union(Region(0, 2, 10, 4));
  EXPECT_EQ(stacked, Region(0, 0, 10, 4));
  Region holed = Region(0, 0, 10, 10).Subtract(Region(3, 3, 6, 6));
  // Rows 0 to 2 in full, x 0 to 2 and x 6 to 9 beside the hole, then rows 6 to 9 in full.
  ASSERT_EQ(holed.Rects().size(), 4u);  // top band, two sides, bottom band
  for (size_t i = 0; i < holed.Rects().size(); ++i)
    for (size_t j = i + 1; j < holed.Rects().size(); ++j) {
      const RECT& p = holed.Rects()[i];
      const RECT& q = holed.Rects()[j];
      // The comparisons are strict: rectangles that merely share an edge do not overlap.
      bool overlap = p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
      EXPECT_FALSE(overlap);
    }
  EXPECT_EQ(holed.Union(Region(3, 3, 6, 6)), Region(0, 0, 10, 10));
}

TEST(GdiRegion, EmptyBoundsOffsetAndQueries) {
  EXPECT_TRUE(Region().Empty());
  EXPECT_TRUE(Region(5, 5, 5, 9).Empty());
  EXPECT_TRUE(Region(0, 0, 4, 4).Subtract(Region(-1, -1, 9, 9)).Empty());
  Region r = Region(0, 0, 2, 2).Union(Region(8, 6, 10, 9));
  RECT b = r.Bounds();
  EXPECT_EQ((std::tuple{b.left, b.top, b.right, b.bottom}), (std::tuple{0, 0, 10, 9}));
  // The two parts are now (3, -1, 5, 1) and (11, 5, 13, 8).
  r.Offset(3, -1);
  EXPECT_TRUE(r.Contains(3, -1));
  EXPECT_FALSE(r.Contains(5, -1));  // right edge excluded
  EXPECT_TRUE(r.Intersects(RECT{12, 6, 20, 20}));
  // Lies within the bounds but only touches the parts, at x 5 and at the corner (11, 5).
  EXPECT_FALSE(r.Intersects(RECT{5, 0, 11, 5}));
}

TEST(GdiRegionObjects, CombineReportsKindAndBadHandlesFail) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(20, 0, 30, 10);
  // The target must exist already; CombineRgn replaces its contents, so the calls below do not
  // build on each other.
  HRGN dest = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(dest, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(CombineRgn(dest, a, b, RGN_AND), NULLREGION);
  // RGN_COPY takes the first source alone, so the second handle may be 0.
  EXPECT_EQ(CombineRgn(dest, a, 0, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(OffsetRgn(dest, 5, 5), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(dest, 14, 14));
  EXPECT_FALSE(PtInRegion(dest, 15, 15));
  RECT box{};
  EXPECT_EQ(GetRgnBox(dest, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 15);
  EXPECT_EQ(CombineRgn(dest, a, GetStockObject(BLACK_PEN), RGN_OR), ERROR);
  HRGN same = CreateRectRgn(5, 5, 15, 15);
  // Also shows that the failed CombineRgn left dest as it was.
  EXPECT_TRUE(EqualRgn(dest, same));
  for (HRGN r : {a, b, dest, same}) EXPECT_TRUE(DeleteObject(r));
  EXPECT_EQ(OffsetRgn(a, 1, 1), ERROR);  // deleted handle
  EXPECT_FALSE(PtInRegion(a, 1, 1));
}

}  // namespace
