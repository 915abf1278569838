// PNG snapshots: what WritePng stores is read back by libpng itself, byte
// for byte; broken files and failed writes leave everything as it was.
#include <png.h>

#include <filesystem>

#include "morvelo/test_support.h"
#include "platform/display.h"

namespace {

using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;

// Gives every test a temporary folder and one small picture whose channels are all predictable, so
// that a swapped channel, row or column shows up as a wrong number.
class PngTest : public morvelo::test::TempRoot {
 protected:
  // A 5 x 3 picture with a different colour in every pixel.
  static platform::Surface Sample() {
    platform::Surface s(5, 3);
    // The largest values, at pixel (4, 2), are red 4 * 50 = 200, green 2 * 100 = 200 and blue (4 +
    // 10) * 17 = 238. Each fits in a byte, so no channel spills into its neighbour.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) s.At(x, y) = static_cast<uint32_t>((x * 50) << 16 | (y * 100) << 8 | (x + y * 5) * 17);
    return s;
  }
};

TEST_F(PngTest, LibpngReadsBackTheExactPixels) {
  const platform::Surface picture = Sample();
  const std::string path = Path("sample.png");
  ASSERT_TRUE(platform::WritePng(picture, path));

  png_image image{};
  // libpng's simplified reader refuses an image whose version is not set beforehand.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, here 5 * 3 = 15 bytes, which the index (y * 5 +
  // x) * 3 below relies on.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const png_byte* p = &rgb[(y * 5 + x) * 3];
      const uint32_t expected = picture.At(x, y);
      EXPECT_EQ(p[0], (expected >> 16) & 0xFF) << "red at " << x << "," << y;
      EXPECT_EQ(p[1], (expected >> 8) & 0xFF) << "green at " << x << "," << y;
      EXPECT_EQ(p[2], expected & 0xFF) << "blue at " << x << "," << y;
    }
  }

  platform::Surface back;
  ASSERT_TRUE(platform::ReadPng(path, back));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, picture.pixels);
}

TEST_F(PngTest, BrokenFilesAreRefusedAndLeaveTheSurfaceAlone) {
  const std::string good = Path("good.png");
  ASSERT_TRUE(platform::WritePng(Sample(), good));
  auto bytes = ReadFileBytes(good);
  // The first half still begins with the PNG signature, so this file fails later in the reading
  // than the text file does.
  bytes.resize(bytes.size() / 2);
  WriteFileBytes(Path("cut.png"), bytes);
  WriteFileBytes(Path("text.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});

  for (const char* name : {"cut.png", "text.png", "missing.png"}) {
    // Size and fill differ from the sample, so even a partly stored picture would be noticed.
    platform::Surface kept(2, 2, 0x777777);
    EXPECT_FALSE(platform::ReadPng(Path(name), kept)) << name;
    EXPECT_EQ(kept.width, 2) << name;
    EXPECT_EQ(kept.pixels, std::vector<uint32_t>(4, 0x777777)) << name;
  }
}

TEST_F(PngTest, FailedWritesLeaveExistingFilesAsTheyWere) {
  const std::string path = Path("keep.png");
  WriteFileBytes(path, {1, 2, 3});
  EXPECT_FALSE(platform::WritePng(platform::Surface(), path));
  EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(platform::WritePng(Sample(), Path("no-such-folder/x.png")));
  EXPECT_FALSE(std::filesystem::exists(Path("no-such-folder")));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

}  // namespace
