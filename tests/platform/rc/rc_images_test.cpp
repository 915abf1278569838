// BITMAP, ICON and CURSOR statements on image files the tests write, and
// the run-time side that decodes them: DIB pixels, icon groups choosing an
// image, AND and XOR masks, cursor hot spots.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>

#include "compiler.h"
#include "image_files.h"
#include "morvelo/test_support.h"
#include "platform/module.h"
#include "platform/resources.h"

namespace {

using rctest::Picture;

// The compiled table lives in the test program's image, so registering it
// makes the resources the program's own, as a generated table would.
platform::rc::CompiledResource ownResources[32];
// Starts empty: Own fills the entries of ownResources and then sets the count.
platform::rc::CompiledTable ownTable{ownResources, 0};

// Compiles scripts that name image files written by the test. The outcome is checked in one of
// three ways: as an error text, as raw resource bytes through Data, or through the run-time loader
// after Own has registered the resources. The registered table holds pointers only, so the fixture
// keeps the compiled bytes and the names alive for as long as the registration lasts.
class RcImages : public morvelo::test::TempRoot {
 protected:
  // The registration ends before the base class cleans up and before the members it points into
  // are destroyed.
  void TearDown() override {
    registration_.reset();
    TempRoot::TearDown();
  }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    morvelo::test::WriteFileBytes((dir / name).string(), bytes);
  }
  // The script is passed as text and images.rc is not written to disk; its path is what error
  // messages name.
  rc::CompileResult Compile(const std::string& script) {
    return rc::CompileText(script, (dir / "images.rc").string(), {});
  }
  std::string ErrorOf(const std::string& script) {
    try {
      Compile(script);
    } catch (const rc::CompileError& error) {
      return error.what();
    }
    return "(compiled)";
  }
  // Registers the compiled resources as the test program's.
  HINSTANCE Own(const rc::CompileResult& result) {
    // The old registration goes first, because the next lines replace the bytes and names its
    // table points to.
    registration_.reset();
    compiled_ = result;
    names_.clear();
    EXPECT_LE(compiled_.resources.size(), std::size(ownResources));
    // A text name is stored in names_ and the table gets a pointer to it. A list never moves its
    // elements, so earlier pointers stay valid as names are added; a vector could move short
    // strings and leave them dangling.
    auto name = [&](const rc::ResourceName& n) {
      if (n.IsNumber()) return platform::rc::CompiledName{nullptr, n.id};
      return platform::rc::CompiledName{names_.emplace_back(n.text).c_str(), 0};
    };
    for (size_t i = 0; i < compiled_.resources.size(); ++i) {
      const auto& r = compiled_.resources[i];
      // The data pointers lead into compiled_, the fixture's own copy, so the caller's result may
      // be a temporary.
      ownResources[i] = {name(r.type), name(r.name), r.data.data(), static_cast<uint32_t>(r.data.size())};
    }
    ownTable.count = compiled_.resources.size();
    registration_.emplace(ownTable);
    return platform::InstanceOf(&ownTable);
  }
  // Gives a view of the first resource of that type, or an empty span; the result must outlive it.
  static std::span<const uint8_t> Data(const rc::CompileResult& result, uint16_t type) {
    for (const auto& resource : result.resources)
      if (resource.type.IsNumber() && resource.type.id == type) return resource.data;
    return {};
  }

 private:
  rc::CompileResult compiled_;
  std::list<std::string> names_;
  // Declared last so that it is destroyed first, while the bytes and names are still there.
  std::optional<platform::rc::TableRegistration> registration_;
};

// Red grows with x and green with y, so swapped channels or rows show up: (2, 1) gives 0x503C11.
// In a 5 by 3 picture the largest values are 160 and 120, which fit a byte.
uint32_t Gradient(int x, int y) { return static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 60) << 8 | 0x11; }

TEST_F(RcImages, BitmapsKeepTheirDibAndDecodeToTheirPixels) {
  const std::vector<uint32_t> sixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                         0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  struct Case {
    int bits;
    std::vector<uint32_t> palette;
    uint32_t gap;
  };
  const Case cases[] = {
      {1, {0x000000, 0xFFFFFF}, 0},
      {4, sixteen, 6},  // rows not right after the colour table in the file
      {8, sixteen, 0},
      {24, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits");
    const int width = 5, height = 3;
    // A colour for 24 bits, otherwise a palette index. The depth is capped at 4 because the 8-bit
    // case has just sixteen palette entries as well, not 256.
    auto value = [&](int x, int y) {
      return c.bits == 24 ? Gradient(x, y) : static_cast<uint32_t>((x + 2 * y) % (1 << std::min(c.bits, 4)));
    };
    WriteFile("picture.bmp", rctest::BmpFile({width, height, c.bits, c.palette, value, {}}, c.gap));
    const auto result = Compile("Feet BITMAP picture.bmp\n");
    const auto dib = Data(result, 2);
    // The file header and the gap must be gone. For 4 bits that leaves a 40-byte header, 64 bytes
    // of colours and three rows of 5 pixels, each padded to 4 bytes: 116 in all.
    EXPECT_EQ(dib.size(), 40 + 4 * c.palette.size() + rctest::Stride(width, c.bits) * height);
    const auto image = platform::rc::DecodeDib(dib);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_EQ(image->bitCount, c.bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t expected = c.bits == 24 ? value(x, y) : c.palette[value(x, y)];
        EXPECT_EQ(image->pixels[static_cast<size_t>(y * width + x)], expected) << x << "," << y;
        if (c.bits <= 8) {
          EXPECT_EQ(image->indices[static_cast<size_t>(y * width + x)], value(x, y));
        }
      }
  }
}

// The run-time decoder refuses the heights that cannot be an image, the
// lowest one too (its negation would overflow).
TEST_F(RcImages, TheDecoderRefusesHeightsThatAreNoImage) {
  const Picture plain{4, 4, 1, {0, 0xFFFFFF}, [](int, int) { return 0u; }, [](int, int) { return false; }};
  const auto file = rctest::BmpFile(plain);
  // Skips the 14-byte file header, so the DIB's height field lies at offset 8.
  std::vector<uint8_t> dib(file.begin() + 14, file.end());
  // The last value is positive but asks for far more rows than the data holds.
  for (uint32_t height : {0u, 0x80000000u, 0x7FFFFFFFu}) {
    std::memcpy(dib.data() + 8, &height, 4);
    EXPECT_FALSE(platform::rc::DecodeDib(dib)) << height;
  }
  // A negative height is valid and means rows stored from the top down. The row count is still 4,
  // so the same data is enough.
  const uint32_t topDown = static_cast<uint32_t>(-4);
  std::memcpy(dib.data() + 8, &topDown, 4);
  EXPECT_TRUE(platform::rc::DecodeDib(dib));
}

TEST_F(RcImages, IconGroupsChooseTheSizeAskedForWithTheMostColours) {
  // Palette entry 1 has a different colour in each picture, which tells the test which one was
  // chosen. The other entries are black.
  auto picture = [](int size, int bits, uint32_t colour) {
    std::vector<uint32_t> palette(static_cast<size_t>(1) << bits, 0);
    palette[1] = colour;
    return Picture{size, size, bits, palette, [](int x, int) { return x % 2 ? 1u : 0u; },
                   [](int x, int y) { return x < 2 && y < 2; }};
  };
  WriteFile("app.ico", rctest::IconFile({picture(16, 4, 0xFF0000), picture(32, 1, 0x00FF00), picture(32, 8, 0x0000FF)},
                                        false));
  const HINSTANCE self = Own(Compile("MORVELOICON ICON \"app.ico\"\nSecond ICON app.ico\n"));

  // Two pictures are 32 wide, the green one with 1 bit and the blue one with 8, and the deeper one
  // must win. The name also differs in case from the script's.
  const auto large = platform::rc::LoadIconImage(self, "morveloicon", false, 32);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->width, 32);
  EXPECT_EQ(large->bitCount, 8);
  EXPECT_EQ(large->colors[1], 0x0000FFu);  // odd columns use palette entry 1
  EXPECT_EQ(large->colors[0], 0x000000u);
  EXPECT_TRUE(large->xorMask.empty());
  // 32 mask bits make 4 bytes a row, so rows 0, 1 and 2 start at bytes 0, 4 and 8. 0xC0 sets the
  // two leftmost pixels.
  EXPECT_EQ(large->stride, 4);
  EXPECT_EQ(large->andMask[0], 0xC0);  // the top-left 2x2 is transparent
  EXPECT_EQ(large->andMask[4], 0xC0);
  EXPECT_EQ(large->andMask[8], 0x00);

  const auto small = platform::rc::LoadIconImage(self, "MORVELOICON", false, 16);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 16);
  EXPECT_EQ(small->colors[1], 0xFF0000u);

  // A second icon of the same file gets images of its own.
  const auto second = platform::rc::LoadIconImage(self, "Second", false, 16);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->colors[1], 0xFF0000u);
  EXPECT_FALSE(platform::rc::LoadIconImage(self, "Missing", false, 16));
  EXPECT_FALSE(platform::rc::LoadIconImage(self, "MORVELOICON", true, 16));  // not a cursor
}

TEST_F(RcImages, CursorsKeepTheirHotSpotAndMonochromeMasks) {
  // One mask is the diagonal and the other the area to its right, so exchanged or mirrored masks
  // are noticed. The unequal hot spot values do the same for x and y.
  Picture arrow{32, 32, 1, {0x000000, 0xFFFFFF}, [](int x, int y) { return x == y ? 1u : 0u; },
                [](int x, int y) { return x > y; }};
  arrow.hotX = 5;
  arrow.hotY = 7;
  WriteFile("arrow.cur", rctest::IconFile({arrow}, true));
  const HINSTANCE self = Own(Compile("VelButCur CURSOR \"arrow.cur\"\n"));
  const auto cursor = platform::rc::LoadIconImage(self, "VELBUTCUR", true, 32);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(std::make_tuple(cursor->width, cursor->height, cursor->hotX, cursor->hotY), std::make_tuple(32, 32, 5, 7));
  ASSERT_EQ(cursor->xorMask.size(), 4u * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The leftmost pixel is the highest bit: (10, 3) is byte 13, bit 0x20.
      const size_t byte = static_cast<size_t>(y * 4 + x / 8);
      const int bit = 0x80 >> (x % 8);
      EXPECT_EQ((cursor->xorMask[byte] & bit) != 0, x == y) << x << "," << y;
      EXPECT_EQ((cursor->andMask[byte] & bit) != 0, x > y) << x << "," << y;
    }
}

TEST_F(RcImages, BrokenImageFilesAreRefusedNamingTheFile) {
  const Picture plain{4, 4, 1, {0, 0xFFFFFF}, [](int, int) { return 0u; }, [](int, int) { return false; }};
  auto bmp = rctest::BmpFile(plain);
  auto cut = bmp;
  // Four bytes are one padded row of this picture.
  cut.resize(cut.size() - 4);
  auto rle = bmp;
  rle[14 + 16] = 1;  // BI_RLE8
  auto ico = rctest::IconFile({plain}, false);
  auto png = ico;
  const uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The first picture starts at 22, after the 6-byte icon header and one 16-byte directory entry.
  std::copy(std::begin(signature), std::end(signature), png.begin() + 22);
  auto outside = ico;
  outside[6 + 12] = 0xF0;  // the picture's offset beyond the end
  auto lowest = bmp;  // a height of INT32_MIN, which has no positive counterpart
  const uint32_t minHeight = 0x80000000u;
  std::memcpy(lowest.data() + 14 + 8, &minHeight, 4);

  struct Case {
    const char* what;
    const char* statement;
    const char* file;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"not a bitmap", "B BITMAP", "x.bmp", {'X', 'Y', 1, 2, 3}, "is not a .bmp file"},
      {"rows missing", "B BITMAP", "x.bmp", cut, "is cut short"},
      {"compressed", "B BITMAP", "x.bmp", rle, "compressed bitmaps are not supported"},
      {"cursor for icon", "I ICON", "x.ico", rctest::IconFile({plain}, true), "is not a .ico file"},
      {"png picture", "I ICON", "x.ico", png, "PNG pictures"},
      {"picture outside", "I ICON", "x.ico", outside, "lies outside the file"},
      {"lowest height", "B BITMAP", "x.bmp", lowest, "has an impossible size 4x-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.file, c.bytes);
    const std::string error = ErrorOf(std::string("\n") + c.statement + " \"" + c.file + "\"\n");
    EXPECT_NE(error.find((dir / "images.rc").string() + ":2: error: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
