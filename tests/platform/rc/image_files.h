// Small .bmp, .ico and .cur files built in the tests, so that the image
// statements of resource scripts are tested without binary fixtures.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace rctest {

// Gives a palette index (8 bits and fewer) or 0x00RRGGBB (24 bits).
using PixelFunction = std::function<uint32_t(int x, int y)>;

// What a test says about one image. IconFile calls transparent for each pixel and an empty
// std::function throws, so it must be set there; BmpFile does not use it.
struct Picture {
  int width;
  int height;
  int bitCount;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  PixelFunction pixel;
  std::function<bool(int x, int y)> transparent;  // the AND mask, icons only
  int hotX = 0, hotY = 0;                         // cursors only
};

// Appends numbers in little-endian order; bits above the written size are dropped.
class Bytes {
 public:
  void Byte(uint32_t v) { data.push_back(static_cast<uint8_t>(v)); }
  void Word(uint32_t v) { Byte(v & 0xFF), Byte(v >> 8 & 0xFF); }
  void Dword(uint32_t v) { Word(v & 0xFFFF), Word(v >> 16); }
  std::vector<uint8_t> data;
};

// Bytes in one row, rounded up to a multiple of four: 9 pixels of 24 bits are 27 bytes and take
// 28.
inline size_t Stride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// Writes the rows from the bottom up, as these formats store them, with the padding left zero.
inline void Rows(Bytes& out, int width, int height, int bits, const PixelFunction& pixel) {
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(Stride(width, bits), 0);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = pixel(x, y);
      if (bits == 24) {
        row[3 * x] = v & 0xFF, row[3 * x + 1] = v >> 8 & 0xFF, row[3 * x + 2] = v >> 16 & 0xFF;
      } else {
        const int perByte = 8 / bits;
        // The leftmost pixel goes into the highest bits: at 4 bits, x = 0 is shifted by 4 and x =
        // 1 by 0. The index is not masked, so one too large for the depth would spill into its
        // neighbour.
        row[x / perByte] |= static_cast<uint8_t>(v << (8 - bits * (x % perByte + 1)));
      }
    }
    out.data.insert(out.data.end(), row.begin(), row.end());
  }
}

// The height is passed apart from the picture because icons store twice their own.
inline void InfoHeader(Bytes& out, const Picture& p, int height) {
  out.Dword(40);
  out.Dword(static_cast<uint32_t>(p.width));
  out.Dword(static_cast<uint32_t>(height));
  out.Word(1);
  out.Word(static_cast<uint32_t>(p.bitCount));
  out.Dword(0);
  out.Dword(0);
  out.Dword(0), out.Dword(0);
  out.Dword(static_cast<uint32_t>(p.palette.size()));
  out.Dword(0);
  // 0x00RRGGBB written low byte first gives blue, green, red, zero, the order of a colour table.
  for (uint32_t color : p.palette) out.Dword(color);
}

// A .bmp file; `gap` spare bytes between the colour table and the rows.
inline std::vector<uint8_t> BmpFile(const Picture& p, uint32_t gap = 0) {
  Bytes info;
  InfoHeader(info, p, p.height);
  Bytes file;
  file.Byte('B'), file.Byte('M');
  const size_t rows = Stride(p.width, p.bitCount) * static_cast<size_t>(p.height);
  file.Dword(static_cast<uint32_t>(14 + info.data.size() + gap + rows));
  file.Dword(0);
  // Where the rows begin: 14 + 40 + 64 = 118 for 16 colours and no gap. A reader that ignores this
  // field picks up the 0xEE filler as pixels.
  file.Dword(static_cast<uint32_t>(14 + info.data.size() + gap));
  file.data.insert(file.data.end(), info.data.begin(), info.data.end());
  file.data.insert(file.data.end(), gap, 0xEE);
  Rows(file, p.width, p.height, p.bitCount, p.pixel);
  return file.data;
}

// An .ico (or, with `cursor`, .cur) file holding the pictures.
inline std::vector<uint8_t> IconFile(const std::vector<Picture>& pictures, bool cursor) {
  std::vector<std::vector<uint8_t>> images;
  for (const Picture& p : pictures) {
    Bytes image;
    // The doubled height counts the colour rows and the mask rows that follow them.
    InfoHeader(image, p, p.height * 2);
    Rows(image, p.width, p.height, p.bitCount, p.pixel);
    Rows(image, p.width, p.height, 1, [&](int x, int y) { return p.transparent(x, y) ? 1u : 0u; });
    images.push_back(image.data);
  }
  Bytes file;
  file.Word(0), file.Word(cursor ? 2 : 1), file.Word(static_cast<uint32_t>(pictures.size()));
  // Images start behind the 6-byte header and a 16-byte entry for each, so at 38 for two pictures.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    file.Byte(static_cast<uint32_t>(p.width)), file.Byte(static_cast<uint32_t>(p.height));
    // A byte cannot hold 256, so 8-bit images store 0 colours here; 4-bit ones store 16.
    file.Byte(p.bitCount <= 8 ? (1u << p.bitCount) & 0xFF : 0), file.Byte(0);
    // The same two words hold the hot spot in a cursor, and the planes and bit count in an icon.
    file.Word(static_cast<uint32_t>(cursor ? p.hotX : 1)), file.Word(static_cast<uint32_t>(cursor ? p.hotY : p.bitCount));
    file.Dword(static_cast<uint32_t>(images[i].size()));
    file.Dword(offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.data.insert(file.data.end(), image.begin(), image.end());
  return file.data;
}

}  // namespace rctest
