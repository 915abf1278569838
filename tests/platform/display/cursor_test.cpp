// Monochrome cursors: the masks a program hands over are checked, and the
// AND/XOR pair becomes SDL's data/mask pair pixel for pixel.
#include <gtest/gtest.h>

#include "cursor_masks.h"
#include "platform/display.h"

namespace {

using platform::MonoCursor;
using platform::display::IsValidCursor;
using platform::display::ToSdlCursorBits;

// Makes a cursor that is transparent all over: AND bits of 1 keep the screen and XOR bits of 0
// leave it unchanged. Tests then alter just the part they are about.
MonoCursor Blank(int width, int height) {
  MonoCursor c;
  c.width = width;
  c.height = height;
  // Rounds up to whole 16-bit words: width 10 gives 25 / 16 = 1 word, 2 bytes; width 32 gives 2
  // words, 4 bytes.
  c.stride = (width + 15) / 16 * 2;  // word-aligned rows, as cursor resources keep them
  c.andMask.assign(static_cast<size_t>(c.stride) * height, 0xFF);
  c.xorMask.assign(c.andMask.size(), 0x00);
  return c;
}

TEST(MonoCursor, MasksThatDoNotFitAreRefused) {
  EXPECT_TRUE(IsValidCursor(Blank(32, 32)));
  // Each bad cursor breaks one rule: an XOR mask one byte short, a stride of 3 where 32 pixels
  // need 4 bytes, a hot spot at column 16 when the last is 15, and a width of zero.
  auto shortMask = Blank(32, 32);
  shortMask.xorMask.pop_back();
  auto narrowStride = Blank(32, 32);
  narrowStride.stride = 3;
  auto hotOutside = Blank(16, 16);
  hotOutside.hotX = 16;
  auto empty = Blank(0, 16);
  for (const MonoCursor* bad : {&shortMask, &narrowStride, &hotOutside, &empty}) EXPECT_FALSE(IsValidCursor(*bad));

  platform::HeadlessDisplay display(16, 16);
  EXPECT_FALSE(display.SetCursor(shortMask));
  EXPECT_FALSE(display.CustomCursor().has_value());
  EXPECT_TRUE(display.SetCursor(Blank(16, 16)));
  EXPECT_TRUE(display.CustomCursor().has_value());
  // A stock shape takes the place of the custom cursor, so the two are never in force together
  // here.
  display.SetCursor(platform::CursorShape::IBeam);
  EXPECT_EQ(display.Cursor(), platform::CursorShape::IBeam);
  EXPECT_FALSE(display.CustomCursor().has_value());
}

TEST(MonoCursor, AndXorPairsBecomeSdlPairs) {
  struct Case {
    bool andBit, xorBit;  // the resource's
    bool data, mask;      // SDL's
    const char* shows;
  };
  const Case cases[] = {
      {false, false, true, true, "black"},
      {false, true, false, true, "white"},
      {true, false, false, false, "screen"},
      {true, true, true, false, "inverted screen"},
  };
  for (const auto& c : cases) {
    MonoCursor cursor = Blank(10, 2);  // 10 wide: SDL gets 16, padded transparent
    const int x = 9, y = 1;
    // Rows are 2 bytes, so pixel (9, 1) lies in byte 1 * 2 + 9 / 8 = 3, and its bit is 0x80 >> 1 =
    // 0x40, the leftmost pixel being the highest bit.
    const auto at = static_cast<size_t>(y * cursor.stride + x / 8);
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    // Blank left this pixel at AND 1, XOR 0, so just the bits that differ from that are changed.
    if (!c.andBit) cursor.andMask[at] &= static_cast<uint8_t>(~bit);
    if (c.xorBit) cursor.xorMask[at] |= bit;
    const auto sdl = ToSdlCursorBits(cursor);
    ASSERT_EQ(sdl.width, 16);
    ASSERT_EQ(sdl.data.size(), 4u);
    const size_t to = y * 2 + x / 8;
    EXPECT_EQ((sdl.data[to] & bit) != 0, c.data) << c.shows;
    EXPECT_EQ((sdl.mask[to] & bit) != 0, c.mask) << c.shows;
    // Every other pixel is transparent, the padding included.
    for (size_t i = 0; i < sdl.data.size(); ++i) {
      // Masks out the pixel under test: in byte 3 the remaining bits are 0xBF, and in the other
      // bytes all eight must be clear.
      const uint8_t others = i == to ? static_cast<uint8_t>(~bit) : 0xFF;
      EXPECT_EQ(sdl.data[i] & others, 0) << c.shows << " byte " << i;
      EXPECT_EQ(sdl.mask[i] & others, 0) << c.shows << " byte " << i;
    }
  }
}

}  // namespace
