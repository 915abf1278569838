/*
 * Checks the textured background, the shared picture and the clip stack against values worked out
 * with the library's own random generator. Making the texture and picking an offset draw from one
 * random state, so a test seeds it, computes what it expects, then seeds it again with the same
 * number before drawing. The texture outlives a drawing call and is made only when none is held,
 * so the fixture frees the library's memory around the tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "background/random.h"
#include "background/texture_pattern.h"
#include "colours.h"
#include "morvelo/test_support.h"
#include "platform/gdi_surface.h"
#include "velkat10/velkat10.h"

namespace {

using namespace velkat10::test;

// The texture as the generator's pixels make it, from the current state.
std::vector<COLORREF> ExpectedTexture() {
  // Draws from the random state and leaves it where the first tile offset is picked, so seed
  // before calling and take the offsets right after. Rows are 128 wide: a pixel at x 5, y 2 sits
  // at index 2 * 128 + 5 = 261.
  std::vector<COLORREF> t(128 * 128, velkat10::kTextureFace);
  for (const auto& p : velkat10::GenerateTexturePixels()) t[p.y * 128 + p.x] = p.colour;
  return t;
}

class Background : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    // A texture kept from an earlier test would make the first SETBKGND skip the generation, and
    // the seeded numbers would go to offsets instead.
    VELKATFREEALLMEM();
  }
  void TearDown() override {
    VELKATFREEALLMEM();
    TempRoot::TearDown();
  }
};

TEST_F(Background, TileShowsTheGeneratedTextureAtItsOffset) {
  velkat10::RandomSeed(321);
  const auto texture = ExpectedTexture();
  // x is drawn before y, each 0 to 31. The furthest read is at 95 + 31 = 126, so one 128-wide
  // texture covers the canvas without wrapping.
  const int sx = velkat10::RandomNext() % 32, sy = velkat10::RandomNext() % 32;

  velkat10::RandomSeed(321);
  Canvas c(96, 96, kBack);
  const RECT r = {0, 0, 96, 96};
  SETBKGND(c.dc(), &r);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) ASSERT_EQ(c.At(x, y), texture[(y + sy) * 128 + x + sx]) << x << "," << y;

  // Inverted: every colour component flipped.
  velkat10::RandomSeed(321);
  velkat10::RandomNext();  // keep the texture; SETINVBKGND seeds from the clock
  Canvas inv(20, 10, kBack);
  const RECT small = {0, 0, 20, 10};
  SETINVBKGND(inv.dc(), &small);
  // The clock seed makes the offset unknown, so the test only asks that each pixel, flipped back,
  // is some texture colour: 63 flips back to 192.
  for (COLORREF p : inv.Pixels()) {
    const COLORREF flipped = RGB(255 - GetRValue(p), 255 - GetGValue(p), 255 - GetBValue(p));
    ASSERT_NE(std::find(texture.begin(), texture.end(), flipped), texture.end());
  }
}

TEST_F(Background, A200By100RectangleIsLaidInSixTiles) {
  velkat10::RandomSeed(4242);
  const auto texture = ExpectedTexture();
  const RECT r = {0, 0, 200, 100};
  const auto tiles = velkat10::LayTiles(r);
  ASSERT_EQ(tiles.size(), 6u);

  velkat10::RandomSeed(4242);
  Canvas c(200, 100, kBack);
  SETBKGND(c.dc(), &r);
  for (const auto& t : tiles)
    for (int y = t.y; y < t.y + t.height; ++y)
      for (int x = t.x; x < t.x + t.width; ++x)
        ASSERT_EQ(c.At(x, y), texture[(y - t.y + t.sy) * 128 + x - t.x + t.sx]) << x << "," << y;
}

TEST_F(Background, EmptyRectangleMakesTheTextureAndDrawsOnePair) {
  velkat10::RandomSeed(9);
  Canvas c(8, 8, kBack);
  const RECT empty = {4, 4, 4, 4};
  SETBKGND(c.dc(), &empty);
  EXPECT_EQ(c.Picture(Legend()), Rows({"........", "........", "........", "........", "........", "........",
                                       "........", "........"}));
  velkat10::RandomSeed(9);
  velkat10::GenerateTexturePixels();
  velkat10::RandomNext();
  // The comma makes the second draw of the pair happen before the state is read.
  const uint32_t afterOnePair = (velkat10::RandomNext(), velkat10::RandomState());
  velkat10::RandomSeed(9);
  SETBKGND(c.dc(), &empty);  // the texture exists now: only the pair
  velkat10::RandomSeed(9);
  // Freeing makes the next call build the texture from seed 9 again; the final match also needs
  // the free to leave the random state alone.
  VELKATFREEALLMEM();
  SETBKGND(c.dc(), &empty);
  EXPECT_EQ(velkat10::RandomState(), afterOnePair);
}

TEST_F(Background, AFreedTextureIsMadeAgainFromTheCurrentState) {
  const RECT r = {0, 0, 40, 40};
  Canvas first(40, 40, kBack), again(40, 40, kBack), kept(40, 40, kBack);
  velkat10::RandomSeed(7);
  SETBKGND(first.dc(), &r);
  FREEBACKGND();
  velkat10::RandomSeed(7);
  SETBKGND(again.dc(), &r);
  EXPECT_EQ(first.Pixels(), again.Pixels());
  velkat10::RandomSeed(7);  // the texture stays: the same seed now only picks offsets
  SETBKGND(kept.dc(), &r);
  EXPECT_NE(first.Pixels(), kept.Pixels());
  FREEBACKGND();
  FREEBACKGND();  // nothing to free: harmless
}

TEST_F(Background, SharedPictureIsAlways512By256) {
  HDC pic = BUILDBACKPIC(1000, 1000);
  ASSERT_NE(pic, 0);
  EXPECT_EQ(BUILDBACKPIC(10, 10), pic);
  BITMAP bm{};
  ASSERT_NE(GetObject(GetCurrentObject(pic, OBJ_BITMAP), sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 512);
  EXPECT_EQ(bm.bmHeight, 256);
  FREEBACKPIC();
  FREEBACKPIC();
  EXPECT_NE(BUILDBACKPIC(1, 1), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Background, PictureWithoutMemoryDrawsOnTheDisplayAndTriesAgain) {
  // Counted before the first BUILDBACKPIC, so a DC or bitmap left behind shows at the end.
  const int live = platform::LiveGdiObjectCount();
  platform::FailNextBitmaps(1);
  HDC fallback = BUILDBACKPIC(100, 20);
  EXPECT_NE(fallback, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "No memory for backcalc");
  EXPECT_EQ(Boxes()[0].caption, "Graphics Error");
  EXPECT_EQ(Boxes()[0].type, MB_SYSTEMMODAL | MB_ICONHAND);
  HDC picture = BUILDBACKPIC(100, 20);
  EXPECT_NE(picture, 0);
  EXPECT_EQ(Boxes().size(), 1u);
  BITMAP bm{};
  ASSERT_NE(GetObject(GetCurrentObject(picture, OBJ_BITMAP), sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 512);
  FREEBACKPIC();
  EXPECT_EQ(platform::LiveGdiObjectCount(), live);  // the display DC handed out went too

  // Without a texture bitmap the background stays as it was.
  Canvas c(4, 4, kBack);
  const RECT r = {0, 0, 4, 4};
  // Armed after the canvas is made, whose own bitmap would otherwise take the failure.
  platform::FailNextBitmaps(1);
  SETBKGND(c.dc(), &r);
  EXPECT_EQ(c.Picture(Legend()), Rows({"....", "....", "....", "...."}));
}

TEST_F(Background, ClipStackClipsAndComplainsWhenTooDeep) {
  Canvas c(8, 4, kBack);
  // Right and bottom are exclusive: the inner rectangle covers columns 2 to 4 and rows 1 and 2.
  const RECT inner = {2, 1, 5, 3}, all = {0, 0, 8, 4};
  SETCLIPRECT(c.dc(), &inner);
  FULLCOLRECT(c.dc(), &all, kBlack);
  EXPECT_TRUE(RESETCLIPRECT(c.dc()));
  SelectClipRgn(c.dc(), 0);  // the DC keeps the clip until told otherwise
  EXPECT_EQ(c.Picture(Legend()), Rows({"........", "..KKK...", "..KKK...", "........"}));
  EXPECT_FALSE(RESETCLIPRECT(c.dc()));  // nothing left to pop

  // Three levels fit without a word; the fourth push raises the box and empties the stack.
  for (int i = 0; i < 3; ++i) SETCLIPRECT(c.dc(), &all);
  EXPECT_TRUE(Boxes().empty());
  SETCLIPRECT(c.dc(), &all);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "CLIPPING ERROR");
  EXPECT_EQ(Boxes()[0].caption, "System");
  EXPECT_EQ(Boxes()[0].type, MB_OK);
  EXPECT_FALSE(RESETCLIPRECT(c.dc()));  // the depth went back to 0
}

}  // namespace
