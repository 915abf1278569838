// Device-independent bitmaps: each depth with core and info headers,
// bottom-up and top-down rows, scaling, scan bands and malformed blocks.
#include <gtest/gtest.h>

#include <vector>

#include "morvelo/canvas.h"
#include "platform/gdi_dib.h"

using namespace morvelo::test;

namespace {

// Builds small packed DIBs in memory, sends them through the drawing calls and the platform
// decoder, and compares the outcome with pictures of one letter per pixel. Pack turns a DibLayout
// into header, colour table and padded rows and reports where the rows begin; Show passes header
// and rows to StretchDIBits as two separate pointers. Depths up to 8 look their indices up in the
// layout's own palette, while deeper ones go straight to kColours. Palette copies from the front
// of that array, so equal indices give equal pictures at either kind of depth.
const COLORREF kColours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255), RGB(255, 255, 0),
                             RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 0, 0),   RGB(255, 255, 255)};

// Low byte first, the order DIB fields are stored in: 0x1234 becomes 34 12. Higher bits are
// dropped.
void Put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// A packed DIB of `rows` (top row first, one palette index per pixel).
struct DibLayout {
  int bitCount;
  bool core = false;
  // For info headers only: there a negative height records the order, while Pack writes a core
  // height unsigned and would leave the reversed rows unmarked.
  bool topDown = false;
  std::vector<COLORREF> palette;
  // At least one row is needed, and each must be as long as the first, which sets the width.
  std::vector<std::vector<int>> rows;
};

std::vector<uint8_t> Pack(const DibLayout& s, size_t* bitsOffset = nullptr) {
  const int w = static_cast<int>(s.rows[0].size()), h = static_cast<int>(s.rows.size());
  std::vector<uint8_t> out;
  if (s.core) {
    Put32(out, 12);
    Put16(out, w);
    Put16(out, h);
    Put16(out, 1);
    Put16(out, s.bitCount);
  } else {
    Put32(out, 40);
    Put32(out, w);
    Put32(out, static_cast<uint32_t>(s.topDown ? -h : h));
    Put16(out, 1);
    Put16(out, s.bitCount);
    // These six 32-bit fields take the header from 16 to 40 bytes; the zero in the first means
    // uncompressed.
    for (int i = 0; i < 6; ++i) Put32(out, i == 4 ? static_cast<uint32_t>(s.palette.size()) : 0);  // colours used
  }
  std::vector<COLORREF> table = s.palette;
  // A core header has no colour count, so the start of the rows follows from the depth alone: at 4
  // bits the table is 16 entries or 48 bytes, though the layout gives 8.
  if (s.core && s.bitCount <= 8) table.resize(size_t{1} << s.bitCount, RGB(0, 0, 0));  // core tables are full
  for (COLORREF c : table) {
    out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
    if (!s.core) out.push_back(0);
  }
  if (bitsOffset) *bitsOffset = out.size();
  // Rows are padded to a multiple of 4 bytes: 3 pixels at 4 bits are 12 bits, and (12 + 31) / 32 *
  // 4 = 4 bytes.
  const size_t stride = (static_cast<size_t>(w) * s.bitCount + 31) / 32 * 4;
  for (int stored = 0; stored < h; ++stored) {
    const std::vector<int>& row = s.rows[s.topDown ? stored : h - 1 - stored];
    std::vector<uint8_t> bytes(stride, 0);
    for (int x = 0; x < w; ++x) {
      int v = row[x];
      switch (s.bitCount) {
        // The leftmost pixel is the highest bit, so 0 1 1 0 packs to 0x60.
        case 1: bytes[x / 8] |= (v & 1) << (7 - x % 8); break;
        case 4: bytes[x / 2] |= (v & 0xF) << (x % 2 ? 0 : 4); break;
        case 8: bytes[x] = static_cast<uint8_t>(v); break;
        case 16: {  // 5-5-5
          COLORREF c = kColours[v];
          // Each channel keeps its top five bits; pure red is 31 << 10, or 0x7C00.
          unsigned pixel = ((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3);
          bytes[x * 2] = pixel & 0xFF;
          bytes[x * 2 + 1] = static_cast<uint8_t>(pixel >> 8);
          break;
        }
        case 24:
        case 32: {
          COLORREF c = kColours[v];
          const int n = s.bitCount / 8;
          bytes[x * n] = GetBValue(c);
          bytes[x * n + 1] = GetGValue(c);
          bytes[x * n + 2] = GetRValue(c);
          break;
        }
      }
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

std::vector<COLORREF> Palette(int n) { return std::vector<COLORREF>(kColours, kColours + n); }

int Show(HDC dc, const std::vector<uint8_t>& dib, size_t bits, int x, int y, int w, int h, int sx, int sy, int sw,
         int sh, DWORD rop = SRCCOPY) {
  return StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, dib.data() + bits,
                       reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, rop);
}

TEST(GdiDib, EveryDepthAndHeaderDecodes) {
  // Top row red green blue black, bottom row yellow cyan magenta white
  // (indices into kColours); the 1-bit case uses its two colours.
  const std::vector<std::vector<int>> four = {{0, 1, 2, 6}, {3, 4, 5, 7}};
  const std::vector<std::vector<int>> two = {{0, 1, 1, 0}, {1, 0, 0, 1}};
  struct Case {
    const char* name;
    DibLayout layout;
    const char* picture;
  } cases[] = {
      {"1-bit info", {1, false, false, {RGB(255, 0, 0), RGB(0, 0, 255)}, two}, "rbbr\nbrrb"},
      {"1-bit core", {1, true, false, {RGB(255, 0, 0), RGB(0, 0, 255)}, two}, "rbbr\nbrrb"},
      {"4-bit info", {4, false, false, Palette(8), four}, "rgb#\nycm."},
      {"4-bit core", {4, true, false, Palette(8), four}, "rgb#\nycm."},
      {"8-bit info", {8, false, false, Palette(8), four}, "rgb#\nycm."},
      {"8-bit core", {8, true, false, Palette(8), four}, "rgb#\nycm."},
      {"8-bit top-down", {8, false, true, Palette(8), four}, "rgb#\nycm."},
      {"24-bit info", {24, false, false, {}, four}, "rgb#\nycm."},
      {"24-bit core", {24, true, false, {}, four}, "rgb#\nycm."},
      {"24-bit top-down", {24, false, true, {}, four}, "rgb#\nycm."},
      {"16-bit info", {16, false, false, {}, four}, "rgb#\nycm."},
      {"32-bit info", {32, false, false, {}, four}, "rgb#\nycm."},
  };
  for (const Case& c : cases) {
    size_t bits = 0;
    std::vector<uint8_t> dib = Pack(c.layout, &bits);
    // Grey, because on a white canvas a white pixel that was never drawn would pass unnoticed.
    Canvas canvas(4, 2, RGB(128, 128, 128));
    EXPECT_EQ(Show(canvas.dc(), dib, bits, 0, 0, 4, 2, 0, 0, 4, 2), 2) << c.name;
    EXPECT_EQ(canvas.Picture(), c.picture) << c.name;
    platform::Surface decoded;
    ASSERT_TRUE(platform::DecodePackedDib(dib, decoded)) << c.name;
    EXPECT_EQ(Picture(decoded), c.picture) << c.name;
  }
}

TEST(GdiDib, StretchAndSourceRectangles) {
  size_t bits = 0;
  std::vector<uint8_t> dib = Pack({8, false, false, Palette(8), {{0, 1}, {2, 3}}}, &bits);
  Canvas canvas(4, 4);
  Show(canvas.dc(), dib, bits, 0, 0, 4, 4, 0, 0, 2, 2);
  EXPECT_EQ(canvas.Picture(), Rows({"rrgg", "rrgg", "bbyy", "bbyy"}));
  // The source origin of a bottom-up DIB is its lower-left corner: row 0
  // of the source rectangle is the picture's bottom row.
  Canvas row(2, 1);
  Show(row.dc(), dib, bits, 0, 0, 2, 1, 0, 0, 2, 1);
  EXPECT_EQ(row.Picture(), "by");
  // Shrinking a picture, and a raster operation on the way.
  Canvas one(1, 1, RGB(255, 255, 255));
  SetStretchBltMode(one.dc(), COLORONCOLOR);
  // Of the four pixels only the top left one is kept, and red AND white is red; merging all four
  // with AND would give black.
  Show(one.dc(), dib, bits, 0, 0, 1, 1, 0, 0, 2, 2, SRCAND);
  EXPECT_EQ(one.At(0, 0), RGB(255, 0, 0));
}

TEST(GdiDib, SetDIBitsToDeviceDrawsTheBandItHolds) {
  size_t bits = 0;
  std::vector<uint8_t> dib = Pack({8, false, false, Palette(8), {{0, 0}, {1, 1}, {2, 2}}}, &bits);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  Canvas canvas(2, 3);
  // Stored scan line 1 (the middle row, green) alone.
  const uint8_t* band = dib.data() + bits + 4;
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 3, 0, 0, 1, 1, band, info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(canvas.Picture(), Rows({"..", "gg", ".."}));
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 3, 0, 0, 0, 3, dib.data() + bits, info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(canvas.Picture(), Rows({"rr", "gg", "bb"}));
}

TEST(GdiDib, MalformedBlocksAreRefused) {
  size_t bits = 0;
  // 40 bytes of header, 32 of colours and two 4-byte rows make 80 bytes.
  std::vector<uint8_t> good = Pack({4, false, false, Palette(8), {{0, 1, 2}, {3, 4, 5}}}, &bits);
  platform::Surface out;
  // The intact block must decode, or the refusals below would prove nothing about the change made
  // in each case.
  ASSERT_TRUE(platform::DecodePackedDib(good, out));
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
  } cases[] = {
      {"truncated bits", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"truncated table", std::vector<uint8_t>(good.begin(), good.begin() + 50)},
      {"header of 14", [&] {
         auto b = good;
         b[0] = 14;
         return b;
       }()},
      {"zero width", [&] {
         auto b = good;
         for (int i = 4; i < 8; ++i) b[i] = 0;
         return b;
       }()},
      {"odd depth", [&] {
         auto b = good;
         b[14] = 3;
         return b;
       }()},
      {"run-length coded", [&] {
         auto b = good;
         b[16] = 2;
         return b;
       }()},
      {"empty", {}},
      {"picture too large", [&] {
         auto b = good;
         // Second bytes of width and height, each adding 0x75 * 256.
         b[5] = 0x75, b[9] = 0x75;  // 29952 x 29952 pixels
         return b;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(platform::DecodePackedDib(c.block, out)) << c.name;
    EXPECT_EQ(platform::CreateBitmapFromPackedDib(c.block), 0) << c.name;
  }
  Canvas canvas(2, 2);
  std::vector<uint8_t> bad = good;
  bad[0] = 14;
  // StretchDIBits gets no block length, so only faults visible in the header are tried through it;
  // a result of 0 scan lines means refused.
  EXPECT_EQ(Show(canvas.dc(), bad, bits, 0, 0, 2, 2, 0, 0, 2, 2), 0);
  bad = good;
  bad[5] = 0x75, bad[9] = 0x75;
  EXPECT_EQ(Show(canvas.dc(), bad, bits, 0, 0, 2, 2, 0, 0, 2, 2), 0);
}

TEST(GdiDib, SourceRectangleBeyondThePictureDrawsWhatExists) {
  size_t bits = 0;
  std::vector<uint8_t> dib = Pack({8, false, false, Palette(8), {{0, 1}, {2, 3}}}, &bits);
  Canvas canvas(4, 4);
  // Two columns to the left of the picture and one row above it.
  Show(canvas.dc(), dib, bits, 0, 0, 4, 3, -2, -1, 4, 3);
  // Counted up from the lower-left origin, source rows 1, 0 and -1 land on canvas rows 0, 1 and 2,
  // so the two real rows come first and canvas row 2 stays white.
  EXPECT_EQ(canvas.Picture(), Rows({"..rg", "..by", "....", "...."}));
}

TEST(GdiDib, BlackAndWhiteImagesBecomeMonochromeBitmaps) {
  const std::vector<std::vector<int>> rows = {{0, 1}, {1, 0}};
  // Both blocks are 1 bit deep with equal rows; only the colour table differs, and it decides the
  // kind of bitmap.
  std::vector<uint8_t> bw = Pack({1, false, false, {RGB(0, 0, 0), RGB(255, 255, 255)}, rows});
  std::vector<uint8_t> tinted = Pack({1, false, false, {RGB(255, 0, 0), RGB(255, 255, 255)}, rows});
  HBITMAP mono = platform::CreateBitmapFromPackedDib(bw);
  HBITMAP colour = platform::CreateBitmapFromPackedDib(tinted);
  ASSERT_NE(mono, 0);
  ASSERT_NE(colour, 0);
  EXPECT_TRUE(platform::IsMonochromeBitmap(mono));
  EXPECT_FALSE(platform::IsMonochromeBitmap(colour));
  BITMAP info{};
  ASSERT_EQ(GetObject(mono, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(Picture(*platform::BitmapSurface(mono)), "#.\n.#");
  EXPECT_EQ(Picture(*platform::BitmapSurface(colour)), "r.\n.r");
  DeleteObject(mono);
  DeleteObject(colour);
}

}  // namespace
