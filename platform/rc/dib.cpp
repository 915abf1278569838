// Decoding device-independent bitmaps: the info or core header, the colour
// table, then rows padded to 32 bits, bottom-up unless the height is
// negative. Only uncompressed data (and bit-field masks for 16 and 32
// bits), which is what the resource compiler accepts.
#include "dib_decode.h"

#include <bit>
#include <cstdint>

#include "byte_reader.h"

namespace platform::rc {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
// Keeps later arithmetic in range: the largest image is 32768 by 32768, 2^30 pixels, and a 32-bit
// row is 131072 bytes, so the int offsets in DecodeRows cannot overflow.
constexpr int kMaxSide = 32768;

// Shifts the masked bits down and scales them to 0..255. With mask 0x7C00 the shift is 10 and the
// top value 31, so a field of 16 gives 16 * 255 / 31 = 131. A zero mask returns early because its
// zero count, 32, is no valid shift.
uint32_t Channel(uint32_t value, uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t bits = (value & mask) >> shift;
  const uint32_t top = mask >> shift;
  return top ? bits * 255 / top : 0;
}

}  // namespace

// Rounds the row's bits up to whole 32-bit words. Five pixels at 24 bits are 120 bits, (120 + 31)
// / 32 = 4 words, so 16 bytes.
size_t DibStride(int width, int bitCount) {
  return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

// Walks header, masks and palette in file order, so that the reader's final position is where the
// pixel rows begin. Short input only sets `failed` on the way; the result is refused at the end.
std::optional<DibHeader> ReadDibHeader(std::span<const uint8_t> dib) {
  ByteReader reader(dib);
  DibHeader header;
  const uint32_t size = reader.Dword();
  uint32_t colorsUsed = 0;
  uint32_t compression = kBiRgb;
  size_t paletteEntry = 4;
  // The 12-byte core header has 16-bit sides, no compression or colour count, and palette entries
  // of three bytes instead of four.
  if (size == 12) {
    header.width = reader.Word();
    header.height = reader.Short();
    reader.Word();
    header.bitCount = reader.Word();
    paletteEntry = 3;
  } else if (size >= 40 && size <= dib.size()) {
    header.width = static_cast<int32_t>(reader.Dword());
    header.height = static_cast<int32_t>(reader.Dword());
    reader.Word();
    header.bitCount = reader.Word();
    compression = reader.Dword();
    reader.Take(12);
    colorsUsed = reader.Dword();
    // 36 bytes are read by now, the size field included, so this lands exactly at the header's
    // end: 4 more bytes for a 40-byte header.
    reader.Take(size - 36);
  } else {
    return std::nullopt;
  }
  // The lowest height has no positive counterpart: it stays negative and is refused.
  if (header.height < 0 && header.height != INT32_MIN) {
    header.topDown = true;
    header.height = -header.height;
  }
  const int bits = header.bitCount;
  if (header.width <= 0 || header.height <= 0 || header.width > kMaxSide || header.height > kMaxSide) return std::nullopt;
  // DecodeRows relies on this list: it divides 8 by the small depths and treats whatever is not
  // paletted or 24 bits as 16 or 32.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
  if (compression == kBiBitfields && (bits == 16 || bits == 32)) {
    // The masks follow a 40-byte header; later headers hold them at 40.
    ByteReader masks(size >= 52 ? dib.subspan(40, 12) : dib.subspan(size));
    header.redMask = masks.Dword();
    header.greenMask = masks.Dword();
    header.blueMask = masks.Dword();
    // The masks came through a second reader, so the main one must step over them to reach the
    // pixel rows.
    if (size < 52) reader.Take(12);
    if (masks.failed) return std::nullopt;
  } else if (compression != kBiRgb) {
    return std::nullopt;
  } else if (bits == 16) {
    header.redMask = 0x7C00, header.greenMask = 0x03E0, header.blueMask = 0x001F;
  } else if (bits == 32) {
    header.redMask = 0xFF0000, header.greenMask = 0x00FF00, header.blueMask = 0x0000FF;
  }
  if (bits <= 8) {
    // A count of zero means the full table for the depth, for example 16 entries at 4 bits.
    const uint32_t count = colorsUsed ? colorsUsed : (1u << bits);
    if (count > 256) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) {
      // The table stores blue first. Each declarator is evaluated before the next, so the three
      // reads stay in order.
      const uint32_t blue = reader.Byte(), green = reader.Byte(), red = reader.Byte();
      if (paletteEntry == 4) reader.Byte();
      header.palette.push_back(red << 16 | green << 8 | blue);
    }
  }
  if (reader.failed) return std::nullopt;
  header.bitsOffset = reader.Offset();
  return header;
}

// `rows` alone decides how much of `bits` must be present and where the bottom-up flip starts;
// header.height is not consulted.
std::optional<DibImage> DecodeRows(const DibHeader& header, std::span<const uint8_t> bits, int rows) {
  const int width = header.width;
  const int bitCount = header.bitCount;
  const size_t stride = DibStride(width, bitCount);
  // This one check covers every row access below; even the last row must be present with its
  // padding.
  if (bits.size() < stride * static_cast<size_t>(rows)) return std::nullopt;
  DibImage image;
  image.width = width;
  image.height = rows;
  image.bitCount = bitCount;
  image.palette = header.palette;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
  if (bitCount <= 8) image.indices.resize(image.pixels.size());
  for (int y = 0; y < rows; ++y) {
    const int sourceRow = header.topDown ? y : rows - 1 - y;
    const uint8_t* row = bits.data() + stride * static_cast<size_t>(sourceRow);
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      uint32_t color = 0;
      if (bitCount <= 8) {
        const int perByte = 8 / bitCount;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and x = 1
        // gives shift 0; at 1 bit, x = 10 reads byte 1 with shift 5.
        const int shift = 8 - bitCount * (x % perByte + 1);
        const uint8_t index = static_cast<uint8_t>((row[x / perByte] >> shift) & ((1 << bitCount) - 1));
        image.indices[at] = index;
        // A palette may be shorter than the depth allows. An index past its end shows as black,
        // while `indices` keeps the raw value.
        color = index < header.palette.size() ? header.palette[index] : 0;
      } else if (bitCount == 24) {
        const uint8_t* p = row + 3 * x;
        color = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
      } else {
        const uint8_t* p = row + (bitCount / 8) * x;
        const uint32_t value = bitCount == 16 ? (p[0] | p[1] << 8)
                                              : (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
        color = Channel(value, header.redMask) << 16 | Channel(value, header.greenMask) << 8 |
                Channel(value, header.blueMask);
      }
      image.pixels[at] = color;
    }
  }
  return image;
}

std::optional<DibImage> DecodeDib(std::span<const uint8_t> dib) {
  const auto header = ReadDibHeader(dib);
  if (!header) return std::nullopt;
  return DecodeRows(*header, dib.subspan(header->bitsOffset), header->height);
}

}  // namespace platform::rc
