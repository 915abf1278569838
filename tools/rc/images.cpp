// BITMAP, ICON and CURSOR statements: the image files read and checked, and
// stored as the original kept them. A bitmap is the DIB of a .bmp file (its
// 14-byte file header dropped); an .ico or .cur file becomes one image
// resource per picture, numbered through the script, and a group resource
// under the statement's name listing them.
#include <cstdint>
#include <fstream>
#include <iterator>

#include "script.h"

namespace rc {
namespace {

// Turns the image file named by a statement into resources on the Context. ReadBitmap and
// ReadIconOrCursor both take the file token from the cursor, find the file, record its path in
// context.files and load it whole through ReadBytes. They then hand the DIB bytes to CheckDib,
// whose DibShape gives the sizes needed to prove that the headers, palette and rows lie inside the
// data. A file that breaks a rule raises a CompileError at the file token, so a resource is added
// only after the picture it holds has passed.
std::vector<uint8_t> ReadBytes(const std::string& path, const Location& where) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CompileError(where, "cannot read the file " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, with no bounds check: the caller must know that at + 1 (at + 3 for Get32) is
// inside the vector. The bytes 34 12 give 0x1234.
uint32_t Get16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) { return Get16(bytes, at) | Get16(bytes, at + 2) << 16; }

struct DibShape {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  size_t headerAndPalette = 0;  // bytes before the pixel rows
  // One pixel row after padding to a multiple of four bytes.
  size_t rowBytes = 0;
};

// Checks a DIB header the way the run-time reader will read it, so that a
// resource that compiles also loads.
DibShape CheckDib(const std::vector<uint8_t>& dib, const std::string& file, const Location& where) {
  // Throws and never returns, in spite of its return type, so each check below may rely on the
  // ones before it.
  auto fail = [&](const std::string& why) -> DibShape { throw CompileError(where, file + ": " + why); };
  // Twelve bytes hold the smallest header accepted, which makes the reads of the size field and of
  // the short form's fields valid.
  if (dib.size() < 12) fail("too short for a bitmap header");
  const uint32_t size = Get32(dib, 0);
  DibShape shape;
  uint32_t colors = 0, compression = 0;
  size_t entry = 4;
  // The short header has 16-bit sizes, no compression or colour count (both stay 0) and palette
  // entries of 3 bytes instead of 4.
  if (size == 12) {
    shape.width = static_cast<int>(Get16(dib, 4));
    shape.height = static_cast<int16_t>(Get16(dib, 6));
    shape.bitCount = static_cast<int>(Get16(dib, 10));
    entry = 3;
  } else if (size >= 40 && size <= dib.size()) {
    shape.width = static_cast<int32_t>(Get32(dib, 4));
    shape.height = static_cast<int32_t>(Get32(dib, 8));
    shape.bitCount = static_cast<int>(Get16(dib, 14));
    compression = Get32(dib, 16);
    colors = Get32(dib, 32);
  } else {
    fail("has an unknown bitmap header (size " + std::to_string(size) + ")");
  }
  // The lowest height has no positive counterpart: it stays and is refused below.
  if (shape.height < 0 && shape.height != INT32_MIN) shape.height = -shape.height;
  const int bits = shape.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    fail(std::to_string(bits) + " bits a pixel is not supported");
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) fail("compressed bitmaps are not supported");
  // The upper limits also bound the later products: 32768 pixels at 32 bits make rows of 131072
  // bytes, and 32768 such rows make 2^32 bytes.
  if (shape.width <= 0 || shape.height <= 0 || shape.width > 32768 || shape.height > 32768)
    fail("has an impossible size " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
  // A colour count of 0 means the full palette for the depth: 8 bits with 4-byte entries gives 256
  // * 4 = 1024 bytes. Above 8 bits no palette is counted.
  size_t palette = bits <= 8 ? (colors ? colors : (1u << bits)) * entry : 0;
  if (bits <= 8 && colors > 256) fail("has more colours than its depth allows");
  // With a header this short the colour masks follow it as 12 extra bytes; longer headers already
  // include them in their size.
  if (compression == 3 && size < 52) palette = 12;
  shape.headerAndPalette = size + palette;
  // Rounds the row's bits up to whole 32-bit units. Ten pixels at 24 bits are 240 bits, (240 + 31)
  // / 32 = 8 units, so 32 bytes.
  shape.rowBytes = ((static_cast<size_t>(shape.width) * static_cast<size_t>(bits) + 31) / 32) * 4;
  return shape;
}

}  // namespace

void ReadBitmap(Context& context, const ResourceName& name, const Location& where) {
  context.SkipMemoryOptions();
  const Token fileToken = context.cursor.Next();
  const std::string path = context.findFile(fileToken);
  context.files.push_back(path);
  const std::vector<uint8_t> file = ReadBytes(path, fileToken.where);
  if (file.size() < 14 || file[0] != 'B' || file[1] != 'M') throw CompileError(fileToken.where, path + " is not a .bmp file");
  // Offsets in info are 14 less than in file; the pixel offset read below counts from the start of
  // the file.
  const std::vector<uint8_t> info(file.begin() + 14, file.end());
  const DibShape shape = CheckDib(info, path, fileToken.where);
  const size_t pixels = shape.rowBytes * static_cast<size_t>(shape.height);
  const size_t offset = Get32(file, 10);
  // The rows may start later than the palette ends, but not earlier, and must end inside the file.
  if (offset < 14 + shape.headerAndPalette || offset + pixels > file.size())
    throw CompileError(fileToken.where, path + " is cut short: its pixel rows are missing");
  // The rows follow the colour table directly in a resource.
  std::vector<uint8_t> dib(info.begin(), info.begin() + static_cast<std::ptrdiff_t>(shape.headerAndPalette));
  // Copying just the computed rows drops both a gap before them and any bytes after them.
  dib.insert(dib.end(), file.begin() + static_cast<std::ptrdiff_t>(offset),
             file.begin() + static_cast<std::ptrdiff_t>(offset + pixels));
  context.Add({{"", kTypeBitmap}, name, std::move(dib), where});
}

void ReadIconOrCursor(Context& context, const ResourceName& name, const Location& where, bool cursor) {
  context.SkipMemoryOptions();
  const Token fileToken = context.cursor.Next();
  const std::string path = context.findFile(fileToken);
  context.files.push_back(path);
  const std::vector<uint8_t> file = ReadBytes(path, fileToken.where);
  const char* kind = cursor ? ".cur" : ".ico";
  // The second word tells the two formats apart, so an .ico file given to a CURSOR statement is
  // refused, and the reverse.
  if (file.size() < 6 || Get16(file, 0) != 0 || Get16(file, 2) != (cursor ? 2u : 1u))
    throw CompileError(fileToken.where, path + " is not a " + kind + " file");
  const uint32_t count = Get16(file, 4);
  // The directory is 6 bytes plus 16 for each picture; checking it once here covers the entry
  // reads in the loop.
  if (count == 0 || file.size() < 6 + 16 * static_cast<size_t>(count))
    throw CompileError(fileToken.where, path + " lists no pictures or is cut short");

  ByteWriter group;
  group.Word(0);
  group.Word(cursor ? 2 : 1);
  group.Word(count);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * static_cast<size_t>(i);
    const uint32_t size = Get32(file, entry + 8), offset = Get32(file, entry + 12);
    // Added in 64 bits, because two 32-bit values from the file could wrap round and seem to fit.
    if (static_cast<uint64_t>(offset) + size > file.size() || size < 12)
      throw CompileError(fileToken.where, path + ": picture " + std::to_string(i + 1) + " lies outside the file");
    const std::vector<uint8_t> dib(file.begin() + offset, file.begin() + offset + size);
    // Tested before CheckDib, which would otherwise read the PNG signature as a header size and
    // report that instead.
    if (dib.size() >= 8 && dib[0] == 0x89 && dib[1] == 'P' && dib[2] == 'N' && dib[3] == 'G')
      throw CompileError(fileToken.where, path + ": PNG pictures in " + kind + " files are not supported");
    DibShape shape = CheckDib(dib, path, fileToken.where);
    // The header's height counts the picture rows and the mask rows together, so it must be even,
    // and half of it is the real height.
    if (shape.height % 2) throw CompileError(fileToken.where, path + ": picture " + std::to_string(i + 1) + " has no mask");
    shape.height /= 2;
    const size_t maskRow = ((static_cast<size_t>(shape.width) + 31) / 32) * 4;
    // For a 32x32 icon at 4 bits the header and palette take 40 + 64 = 104 bytes, a row 16 and a
    // mask row 4, so 104 + 20 * 32 = 744 bytes are needed.
    if (shape.headerAndPalette + (shape.rowBytes + maskRow) * static_cast<size_t>(shape.height) > dib.size())
      throw CompileError(fileToken.where, path + ": picture " + std::to_string(i + 1) + " is cut short");

    ByteWriter image;
    // The counters live in the context, so numbering runs on from one statement to the next, with
    // icons and cursors counted apart.
    const uint16_t id = cursor ? context.nextCursorImage++ : context.nextIconImage++;
    if (cursor) {
      // A cursor image starts with its hot spot, 4 bytes ahead of the DIB; the size written to the
      // group below includes them.
      image.Word(Get16(file, entry + 4));  // hot spot x, y
      image.Word(Get16(file, entry + 6));
      group.Word(static_cast<uint32_t>(shape.width));
      // Doubled again because the group entry of a cursor gives picture and mask height together.
      group.Word(static_cast<uint32_t>(shape.height * 2));
      group.Word(1);
      group.Word(static_cast<uint32_t>(shape.bitCount));
      group.Dword(static_cast<uint32_t>(dib.size() + 4));
    } else {
      // Width, height and colour count are single bytes copied from the file's directory, not from
      // the DIB header.
      group.Byte(file[entry]);
      group.Byte(file[entry + 1]);
      group.Byte(file[entry + 2]);
      group.Byte(0);
      group.Word(1);
      group.Word(static_cast<uint32_t>(shape.bitCount));
      group.Dword(static_cast<uint32_t>(dib.size()));
    }
    group.Word(id);
    image.Bytes(dib);
    context.Add({{"", cursor ? kTypeCursor : kTypeIcon}, {"", id}, std::move(image.bytes), where});
  }
  // Added last, when the ids of all its pictures are known; the statement's name belongs to the
  // group, the pictures have only numbers.
  context.Add({{"", cursor ? kTypeGroupCursor : kTypeGroupIcon}, name, std::move(group.bytes), where});
}

}  // namespace rc
