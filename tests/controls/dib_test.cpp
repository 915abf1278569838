/*
 * Builds device-independent bitmaps byte by byte and checks how the library loads, measures and
 * draws them. For the loading tests an image is wrapped in a file header, written to the test
 * folder and read back through LOADDIB, whose result the test owns and frees. The layout and most
 * drawing tests hand the bytes over directly from memory. Drawings land on a small canvas and are
 * compared as rows of letters, one per pixel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "colours.h"
#include "morvelo/test_support.h"
#include "platform/kernel.h"
#include "velkat10/velkat10.h"

namespace {

using namespace velkat10::test;

// A packed 24-bit DIB (info header, rows bottom-up) of width x height in
// `base`, with the listed pixels black.
std::vector<uint8_t> Dib24(int width, int height, std::initializer_list<POINT> black = {},
                           COLORREF base = RGB(255, 255, 255)) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and a stride of 12, 7 pixels
  // take 21 and a stride of 24.
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> dib(40 + stride * height, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  memcpy(dib.data(), &h, sizeof h);
  // The last row is stored first, so in an image 2 high, row 0 starts one stride after the header.
  auto pixel = [&](int x, int y) { return dib.data() + 40 + (height - 1 - y) * stride + x * 3; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = pixel(x, y);
      // The bytes of a pixel are stored blue first, the reverse of the order in RGB().
      p[0] = GetBValue(base), p[1] = GetGValue(base), p[2] = GetRValue(base);
    }
  for (POINT p : black) memset(pixel(p.x, p.y), 0, 3);
  return dib;
}

std::vector<uint8_t> BitmapFile(std::vector<uint8_t> dib) {
  std::vector<uint8_t> file(14 + dib.size(), 0);
  // The offset is 54, a 14-byte file header plus a 40-byte info header, whatever image is passed
  // in. The files with a core header or colour masks carry it too and are still expected to load.
  const uint32_t size = static_cast<uint32_t>(file.size()), offset = 54;
  file[0] = 'B';
  file[1] = 'M';
  memcpy(file.data() + 2, &size, 4);
  memcpy(file.data() + 10, &offset, 4);
  memcpy(file.data() + 14, dib.data(), dib.size());
  return file;
}

void FreeDib(void* dib) {
  // LOADDIB hands out the address of a locked global block, so the handle is found from the
  // address, then unlocked before it is freed.
  HGLOBAL block = GlobalHandle(dib);
  GlobalUnlock(block);
  GlobalFree(block);
}

class DibFiles : public morvelo::test::TempRoot {};

TEST_F(DibFiles, LoadsWhatItAcceptsAndRefusesTheRest) {
  auto good = BitmapFile(Dib24(3, 2));
  // A 12-byte header for 2 by 1 pixels of 24 bits, then 6 bytes of colour and 2 of padding: 20
  // bytes in all.
  auto core = BitmapFile(std::vector<uint8_t>{12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3, 4, 5, 6, 0, 0});
  auto header14 = good;
  // Byte 14 is the low byte of the header's own size, so 40 becomes 14, which is neither of the
  // two accepted sizes.
  header14[14] = 14;
  auto notBm = good;
  notBm[0] = 'X';
  auto truncated = good;
  // The file shrinks from 78 to 74 bytes while its size field still says 78.
  truncated.resize(truncated.size() - 4);
  const std::vector<uint8_t> shortHeader = {'B', 'M', 1, 2, 3};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
  };
  const Case cases[] = {
      {"info header", good, true},   {"core header", core, true},       {"header size 14", header14, false},
      {"no BM", notBm, false},       {"bits cut short", truncated, false}, {"short header", shortHeader, false},
  };
  for (const Case& c : cases) {
    const std::string path = Path(std::string(c.name) + ".bmp");
    morvelo::test::WriteFileBytes(path, c.bytes);
    void* dib = LOADDIB(path.c_str());
    EXPECT_EQ(dib != nullptr, c.loads) << c.name;
    if (dib) {
      // The loaded block is the file without its first 14 bytes, unchanged.
      EXPECT_EQ(memcmp(dib, c.bytes.data() + 14, c.bytes.size() - 14), 0) << c.name;
      FreeDib(dib);
    }
  }
  EXPECT_EQ(LOADDIB(Path("missing.bmp").c_str()), nullptr);
  // One failing allocation makes the load return null; the same file must load on the next try.
  platform::FailNextAllocations(1);
  EXPECT_EQ(LOADDIB(Path("info header.bmp").c_str()), nullptr);
  void* again = LOADDIB(Path("info header.bmp").c_str());
  EXPECT_NE(again, nullptr);
  if (again) FreeDib(again);
}

// A 32-bit DIB as common tools write it: bit-field masks after a 40-byte
// header (or none, for plain RGB), rows bottom-up, the listed pixels black.
std::vector<uint8_t> Dib32(int width, int height, bool bitFields, std::initializer_list<POINT> black) {
  const size_t masks = bitFields ? 12 : 0;
  // Filling with 0xFF makes every pixel white at once; the header and the masks are then written
  // over it. Rows of 4-byte pixels need no padding.
  std::vector<uint8_t> dib(40 + masks + static_cast<size_t>(width * height) * 4, 0xFF);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 32;
  // 3 is BI_BITFIELDS, which puts three colour masks between the header and the pixels; 0 is plain
  // BI_RGB.
  h.biCompression = bitFields ? 3 : 0;
  memcpy(dib.data(), &h, sizeof h);
  const uint32_t rgb[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  if (bitFields) memcpy(dib.data() + 40, rgb, sizeof rgb);
  // Only the three colour bytes are cleared; the fourth stays 0xFF. In a 3 by 2 image, pixel 1, 0
  // lies (1 * 3 + 1) * 4 = 16 bytes into the pixels.
  for (POINT p : black) memset(dib.data() + 40 + masks + ((height - 1 - p.y) * width + p.x) * 4, 0, 3);
  return dib;
}

TEST_F(DibFiles, ThirtyTwoBitImagesLoadAndShowWithTheirMasksAndRowsChecked) {
  for (bool bitFields : {true, false}) {
    SCOPED_TRACE(bitFields ? "bit fields" : "plain");
    auto file = BitmapFile(Dib32(3, 2, bitFields, {{1, 0}, {2, 1}}));
    const std::string path = Path("rgb32.bmp");
    morvelo::test::WriteFileBytes(path, file);
    void* dib = LOADDIB(path.c_str());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(GETDIBBITSADDR(dib)), static_cast<uint8_t*>(dib) + 40 + (bitFields ? 12 : 0));
    // The canvas starts grey, so a pixel that was not drawn would show as F among the expected W
    // and K.
    Canvas c(3, 2, kFace);
    const RECT all = {0, 0, 3, 2};
    SHOWDIB(c.dc(), dib, &all, SRCCOPY);
    EXPECT_EQ(c.Picture(Legend()), Rows({"WKW", "WWK"}));
    FreeDib(dib);

    // A row short: the image does not fit its block and is no image.
    file.resize(file.size() - 4);
    const uint32_t size = static_cast<uint32_t>(file.size());
    // The size field is made to agree with the shorter file, so the refusal has to come from the
    // image's dimensions and not from a wrong file size.
    memcpy(file.data() + 2, &size, 4);
    morvelo::test::WriteFileBytes(path, file);
    EXPECT_EQ(LOADDIB(path.c_str()), nullptr);
  }
}

// The header's size field is checked against the file before anything is
// allocated for it.
TEST_F(DibFiles, AFileClaimingMoreThanItHoldsIsRefusedBeforeAllocating) {
  // Just a file header, 14 bytes long, with a size field claiming 0xFFFFFFFF.
  std::vector<uint8_t> file = {'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 54, 0, 0, 0};
  morvelo::test::WriteFileBytes(Path("huge.bmp"), file);
  platform::FailNextAllocations(1);  // an allocation would take this and fail the next check
  EXPECT_EQ(LOADDIB(Path("huge.bmp").c_str()), nullptr);
  morvelo::test::WriteFileBytes(Path("good.bmp"), BitmapFile(Dib24(2, 2)));
  void* dib = LOADDIB(Path("good.bmp").c_str());
  // Clears a failure that is still pending, so that it cannot hit a later test.
  platform::FailNextAllocations(0);
  EXPECT_EQ(dib, nullptr) << "the refused file took no allocation: the next load got the failing one";
  if (dib) FreeDib(dib);
}

TEST(DibLayout, SizeAndBitsAddress) {
  auto info = Dib24(7, 5);
  RECT size;
  // The width comes back as the result, and the rectangle's right and bottom receive width and
  // height.
  EXPECT_EQ(GETDIBSIZE(info.data(), &size), 7);
  EXPECT_EQ(size.right, 7);
  EXPECT_EQ(size.bottom, 5);
  EXPECT_EQ(static_cast<uint8_t*>(GETDIBBITSADDR(info.data())), info.data() + 40);

  // 8 bits with three colours used; 4 bits with the full table.
  auto paletted = info;
  // Byte 14 holds the bit count and byte 32 the number of colours used. Three colours of 4 bytes
  // put the pixels 12 bytes after the header.
  paletted[14] = 8;
  paletted[32] = 3;
  EXPECT_EQ(static_cast<uint8_t*>(GETDIBBITSADDR(paletted.data())), paletted.data() + 40 + 12);
  // Zero colours used stands for the full table: 16 entries of 4 bytes at 4 bits, so 64.
  paletted[32] = 0;
  paletted[14] = 4;
  EXPECT_EQ(static_cast<uint8_t*>(GETDIBBITSADDR(paletted.data())), paletted.data() + 40 + 64);

  // A core header: 16-bit sizes, 3-byte colour entries.
  std::vector<uint8_t> core = {12, 0, 0, 0, 9, 0, 4, 0, 1, 0, 1, 0};
  core.resize(64);
  EXPECT_EQ(GETDIBSIZE(core.data(), &size), 9);
  EXPECT_EQ(size.bottom, 4);
  EXPECT_EQ(static_cast<uint8_t*>(GETDIBBITSADDR(core.data())), core.data() + 12 + 6);
  EXPECT_EQ(GETDIBBITSADDR(nullptr), nullptr);
}

TEST(DibShow, StretchMaskAndAspect) {
  Canvas c(8, 8, kWhite);
  auto black = Dib24(4, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}});
  const RECT r = {0, 0, 8, 8};
  // Keeping the aspect, the 4 by 2 image grows twofold to 8 by 4 and is centred, which leaves two
  // untouched rows above and below.
  EXPECT_GT(SHOWMASKEDDIB(c.dc(), black.data(), &r, DIB_KEEPASPECT), 0);
  EXPECT_EQ(c.Picture(Legend()), Rows({"WWWWWWWW", "WWWWWWWW", "KKKKKKKK", "KKKKKKKK", "KKKKKKKK", "KKKKKKKK",
                                       "WWWWWWWW", "WWWWWWWW"}));
  Canvas stretched(4, 4, kFace);
  auto dot = Dib24(2, 2, {{1, 0}});
  const RECT all = {0, 0, 4, 4};
  // Without that flag the image fills the rectangle: each source pixel becomes a 2 by 2 block, and
  // the black one covers the top right quarter.
  SHOWDIB(stretched.dc(), dot.data(), &all, SRCCOPY);
  EXPECT_EQ(stretched.Picture(Legend()), Rows({"WWKK", "WWKK", "WWWW", "WWWW"}));
  EXPECT_EQ(SHOWDIB(c.dc(), nullptr, &r, SRCCOPY), 0);
  EXPECT_EQ(SHOWMASKEDDIB(c.dc(), nullptr, &r, 0), 0);
  EXPECT_EQ(SHOWIMPRESSEDDIB(c.dc(), nullptr, &r, 0), 0);
}

TEST(DibShow, EmbossedOutlineLightAndDarkSides) {
  auto dot = Dib24(5, 5, {{2, 2}});
  struct Case {
    WORD flags;
    std::string picture;
  };
  // The dot lands at 3, 3 on the canvas, as the rectangle starts at 1, 1, and that pixel keeps the
  // background. Dark pixels lie above and to the left of it, light ones below and to the right;
  // the reversed relief swaps the two colours.
  const Case cases[] = {
      {0, Rows({"FFFFFFF", "FFFFFFF", "FFKKFFF", "FFKFWFF", "FFFWWFF", "FFFFFFF", "FFFFFFF"})},
      {DIB_REVERSERELIEF, Rows({"FFFFFFF", "FFFFFFF", "FFWWFFF", "FFWFKFF", "FFFKKFF", "FFFFFFF", "FFFFFFF"})},
  };
  for (const Case& k : cases) {
    Canvas c(7, 7, kFace);
    const RECT r = {1, 1, 6, 6};
    SHOWIMPRESSEDDIB(c.dc(), dot.data(), &r, k.flags);
    EXPECT_EQ(c.Picture(Legend()), k.picture) << "flags " << k.flags;
  }
}

TEST(DibShow, EmbossedFillShowsTheFillInsideTheShape) {
  auto block = Dib24(7, 7, {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}});
  const COLORREF red = RGB(255, 0, 0);
  auto fill = Dib24(7, 7, {}, red);
  Canvas c(9, 9, kFace);
  const RECT r = {1, 1, 8, 8};
  // The block covers columns and rows 3 to 5 of the canvas. The fill shows in rows 3 and 4, while
  // the light edge takes row 5 as well as the row and column beyond the block.
  SHOWIMPRESSEDFILLDIB(c.dc(), block.data(), fill.data(), &r, 0);
  // Red is not in the shared legend and would show as '?', so this picture brings its own.
  EXPECT_EQ(c.Picture({{kFace, 'F'}, {red, 'R'}, {kBlack, 'K'}, {kWhite, 'W'}}), Rows({
                                                                                     "FFFFFFFFF",
                                                                                     "FFFFFFFFF",
                                                                                     "FFKKKKFFF",
                                                                                     "FFKRRRWFF",
                                                                                     "FFKRRRWFF",
                                                                                     "FFKWWWWFF",
                                                                                     "FFFWWWWFF",
                                                                                     "FFFFFFFFF",
                                                                                     "FFFFFFFFF",
                                                                                 }));
  EXPECT_EQ(SHOWIMPRESSEDFILLDIB(c.dc(), block.data(), nullptr, &r, 0), 0);
}

}  // namespace
