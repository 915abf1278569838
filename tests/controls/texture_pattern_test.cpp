/*
 * Checks the texture pixels and tile layout against a second random generator, Lcg, kept in the
 * test. Most tests seed the library and an Lcg alike, then repeat the draws in the order the
 * library must make them, so a missing, extra or swapped draw shows as a mismatch. The library's
 * generator state is shared by all tests, so each one seeds it first.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "background/random.h"
#include "background/texture_pattern.h"

namespace {

// The generator as written down: state x 22695477 + 1, bits 16-30.
struct Lcg {
  uint32_t state;
  int Next() {
    state = state * 22695477u + 1u;
    // Gives 0 to 32767. From state 1 the next state is 22695478, and shifted right by 16 that
    // returns 346.
    return (state >> 16) & 0x7FFF;
  }
};

TEST(LibraryRandom, SequenceAndSeed) {
  velkat10::RandomSeed(29);
  Lcg reference{29};
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(velkat10::RandomNext(), reference.Next()) << i;
  // Sets the high half too, so a seed that replaced only the low 16 bits would be caught.
  velkat10::SetRandomState(0xFFFFFFFFu);
  velkat10::RandomSeed(0xFFFF);
  EXPECT_EQ(velkat10::RandomState(), 0xFFFFu);  // a seed is 16 bits
}

TEST(TexturePattern, DotsThenGlintsFromTheGenerator) {
  velkat10::RandomSeed(1234);
  const auto pixels = velkat10::GenerateTexturePixels();
  ASSERT_EQ(pixels.size(), 2u * (2048 + 32));

  Lcg r{1234};
  for (int i = 0; i < 2048; ++i) {
    const int v = r.Next();
    const int k = v % 32;
    const COLORREF light = RGB(255 - k, 255 - k, 255 - k), dark = RGB(127 - k, 127 - k, 127 - k);
    // Bit 14 is the top bit of a draw; it decides which pixel of the pair is the light one.
    const bool raised = (v >> 14) & 1;
    ASSERT_EQ(pixels[2 * i].x, i % 127);
    ASSERT_EQ(pixels[2 * i].y, v % 127);
    ASSERT_EQ(pixels[2 * i].colour, raised ? light : dark) << i;
    ASSERT_EQ(pixels[2 * i + 1].x, i % 127 + 1);
    ASSERT_EQ(pixels[2 * i + 1].y, v % 127 + 1);
    ASSERT_EQ(pixels[2 * i + 1].colour, raised ? dark : light) << i;
  }
  for (int i = 0; i < 32; ++i) {
    const int v = r.Next();
    const int light = 255 - v % 32, dark = 127 - v % 32;
    // Unlike a dot, whose column follows from its index, a glint takes its column from a second
    // draw, made after v.
    const int x = r.Next() % 127;
    const auto& first = pixels[4096 + 2 * i];
    const auto& second = pixels[4096 + 2 * i + 1];
    ASSERT_EQ(first.x, x);
    ASSERT_EQ(first.y, v % 127);
    ASSERT_EQ(second.x, x + 1);
    ASSERT_EQ(second.y, v % 127 + 1);
    // Bits 12-14 pick the hue, and the lowest of them swaps light and dark. With v = 0x5000, kind
    // is 5 and v % 32 is 0, so the pair is RGB(0, 127, 127) and RGB(0, 255, 255).
    const int kind = (v >> 12) & 7;
    const int a = kind & 1 ? dark : light, b = kind & 1 ? light : dark;
    const COLORREF expectedFirst[8] = {RGB(a, a, 0), RGB(a, a, 0), RGB(a, 0, a), RGB(a, 0, a),
                                       RGB(0, a, a), RGB(0, a, a), RGB(a, 0, 0), RGB(a, 0, 0)};
    const COLORREF expectedSecond[8] = {RGB(b, b, 0), RGB(b, b, 0), RGB(b, 0, b), RGB(b, 0, b),
                                        RGB(0, b, b), RGB(0, b, b), RGB(b, 0, 0), RGB(b, 0, 0)};
    ASSERT_EQ(first.colour, expectedFirst[kind]) << i;
    ASSERT_EQ(second.colour, expectedSecond[kind]) << i;
  }
  // Equal states prove that exactly 2048 + 2 * 32 draws were made.
  EXPECT_EQ(velkat10::RandomState(), r.state);
}

TEST(TexturePattern, TilesOfA200By100Rectangle) {
  velkat10::RandomSeed(77);
  const auto tiles = velkat10::LayTiles(RECT{0, 0, 200, 100});
  ASSERT_EQ(tiles.size(), 6u);
  Lcg r{77};
  // Tiles are 96 wide and high, the last one cut to fit: 200 = 96 + 96 + 8 and 100 = 96 + 4.
  const int xs[3] = {0, 96, 192}, widths[3] = {96, 96, 8};
  const int ys[2] = {0, 96}, heights[2] = {96, 4};
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) {
      const auto& t = tiles[row * 3 + col];
      EXPECT_EQ(t.x, xs[col]);
      EXPECT_EQ(t.y, ys[row]);
      EXPECT_EQ(t.width, widths[col]);
      EXPECT_EQ(t.height, heights[row]);
      EXPECT_EQ(t.sx, r.Next() % 32);
      EXPECT_EQ(t.sy, r.Next() % 32);
    }
}

TEST(TexturePattern, EmptyRectangleDrawsOnePairAndNoTile) {
  velkat10::RandomSeed(5);
  EXPECT_TRUE(velkat10::LayTiles(RECT{10, 10, 10, 10}).empty());
  Lcg r{5};
  r.Next();
  r.Next();
  EXPECT_EQ(velkat10::RandomState(), r.state);
}

TEST(TexturePattern, TilesStartAtTheRectangleNotTheOrigin) {
  velkat10::RandomSeed(1);
  const auto tiles = velkat10::LayTiles(RECT{50, 20, 150, 60});
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].x, 50);
  EXPECT_EQ(tiles[0].width, 96);
  EXPECT_EQ(tiles[1].x, 146);
  EXPECT_EQ(tiles[1].width, 4);
  EXPECT_EQ(tiles[1].height, 40);
}

}  // namespace
