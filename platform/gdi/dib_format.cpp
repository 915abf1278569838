// DIB headers (core and info forms), colour tables and pixel rows.
#include <algorithm>
#include <cstring>

#include "dib.h"

namespace platform::gdi {
namespace {

// Fields are put together byte by byte in little-endian order, so the header and pixel data need
// no particular alignment.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// The 20 reserved colours of the default palette, for DIB_PAL_COLORS.
constexpr uint32_t kDefaultPalette[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

int MaskShift(uint32_t mask) {
  int s = 0;
  // Counts the zero bits below the mask: 0x03E0 gives 5. The test for a zero mask keeps the loop
  // from running forever.
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

uint32_t Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  uint32_t c = (v & mask) >> MaskShift(mask);
  uint32_t max = mask >> MaskShift(mask);
  // Scales the field to 0..255, rounding to nearest. A 5-bit value of 16 gives (16 * 255 + 15) /
  // 31 = 132, and the full 31 gives 255.
  return max ? (c * 255 + max / 2) / max : 0;
}

}  // namespace

bool ReadDibFormat(const uint8_t* info, size_t available, UINT usage, DibFormat& f) {
  if (!info || available < 12) return false;
  f = DibFormat{};
  f.headerSize = U32(info);
  bool core = f.headerSize == 12;
  if (!core && (f.headerSize < 16 || f.headerSize > available)) return false;
  DWORD clrUsed = 0;
  if (core) {
    f.width = U16(info + 4);
    f.height = U16(info + 6);
    f.bitCount = U16(info + 10);
  } else {
    int32_t w = static_cast<int32_t>(U32(info + 4));
    int32_t h = static_cast<int32_t>(U32(info + 8));
    f.bitCount = U16(info + 14);
    // Short info headers end before these fields, so each is read only if the header reaches it.
    // Otherwise it keeps its default of BI_RGB or 0.
    if (f.headerSize >= 20) f.compression = U32(info + 16);
    if (f.headerSize >= 36) clrUsed = U32(info + 32);
    // INT32_MIN is refused because its negation does not fit in 32 bits, and the height is negated
    // below when it marks a top-down DIB.
    if (w <= 0 || h == 0 || h == INT32_MIN) return false;
    f.width = w;
    f.topDown = h < 0;
    f.height = h < 0 ? -h : h;
  }
  if (f.width <= 0 || f.height <= 0 || f.width > 32767 || f.height > 32767) return false;
  if (static_cast<long long>(f.width) * f.height > kMaxDibPixels) return false;
  switch (f.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  bool bitFields = f.compression == 3;  // BI_BITFIELDS
  if (f.compression != BI_RGB && !(bitFields && (f.bitCount == 16 || f.bitCount == 32))) return false;
  // Rounds the row up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, and 271 / 32 * 4
  // gives 32 bytes.
  f.stride = (static_cast<size_t>(f.width) * f.bitCount + 31) / 32 * 4;

  const uint8_t* table = info + f.headerSize;
  size_t left = available - f.headerSize;
  if (f.bitCount <= 8) {
    int maxColors = 1 << f.bitCount;
    // A count of 0 means a full table for this depth. The cap of 256 is the size of the palette
    // array.
    int entries = clrUsed ? static_cast<int>(std::min<DWORD>(clrUsed, 256)) : maxColors;
    size_t entrySize = usage == DIB_PAL_COLORS ? 2 : core ? 3 : 4;
    // Counts every entry the header claims, even those past 256 that are not read, because
    // DecodePackedDib finds the pixels by skipping this many bytes.
    f.tableBytes = (clrUsed > 256 ? clrUsed : static_cast<DWORD>(entries)) * entrySize;
    if (static_cast<size_t>(entries) * entrySize > left) return false;
    f.colors = entries;
    for (int i = 0; i < entries; ++i) {
      // Table entries hold blue, green, red, and pixels are 0xRRGGBB. With DIB_PAL_COLORS an entry
      // is a 16-bit index instead, wrapped to the 20 default colours, so 25 selects entry 5.
      const uint8_t* e = table + i * entrySize;
      if (usage == DIB_PAL_COLORS)
        f.palette[i] = kDefaultPalette[U16(e) % 20];
      else
        f.palette[i] = (e[2] << 16) | (e[1] << 8) | e[0];
    }
  } else if (bitFields) {
    // Headers of 52 bytes or more contain the masks at offset 40. For shorter ones they follow the
    // header and count as table bytes.
    if (f.headerSize >= 52) {
      for (int i = 0; i < 3; ++i) f.masks[i] = U32(info + 40 + i * 4);
    } else {
      if (left < 12) return false;
      for (int i = 0; i < 3; ++i) f.masks[i] = U32(table + i * 4);
      f.tableBytes = 12;
    }
  } else if (f.bitCount == 16) {
    f.masks[0] = 0x7C00, f.masks[1] = 0x03E0, f.masks[2] = 0x001F;
  } else if (f.bitCount == 32) {
    f.masks[0] = 0xFF0000, f.masks[1] = 0x00FF00, f.masks[2] = 0x0000FF;
  }
  if (f.bitCount > 8 && clrUsed && !bitFields) f.tableBytes = static_cast<size_t>(clrUsed) * (core ? 3 : 4);
  return true;
}

uint32_t DibFormat::Pixel(const uint8_t* row, int x) const {
  switch (bitCount) {
    // The leftmost pixel is in the highest bit: x = 10 reads byte 1 shifted right by 5. Indexes
    // beyond the colour table find zeroed palette entries and give black.
    case 1: return palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4: return palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
    case 8: return palette[row[x]];
    case 24: {
      const uint8_t* p = row + x * 3;
      return (p[2] << 16) | (p[1] << 8) | p[0];
    }
    case 16: {
      uint32_t v = U16(row + x * 2);
      return (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
    }
    case 32: {
      uint32_t v = U32(row + x * 4);
      return (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
    }
  }
  return 0;
}

void DecodeDib(const DibFormat& f, const uint8_t* bits, Surface& out) {
  DecodeDibPart(f, bits, RECT{0, 0, f.width, f.height}, out);
}

RECT DecodeDibPart(const DibFormat& f, const uint8_t* bits, RECT part, Surface& out) {
  RECT r{std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, f.width), std::min(part.bottom, f.height)};
  // An empty overlap resets out and returns a zero rectangle, which StretchDIBits recognises by
  // right <= left.
  if (r.left >= r.right || r.top >= r.bottom) {
    out = Surface();
    return RECT{0, 0, 0, 0};
  }
  out = Surface(r.right - r.left, r.bottom - r.top);
  for (int y = r.top; y < r.bottom; ++y) {
    // Bottom-up DIBs store the last row first, so top-down row 0 of a 10-row picture is stored row
    // 9. The caller must supply bits that reach the rows read here.
    int stored = f.topDown ? y : f.height - 1 - y;
    const uint8_t* row = bits + static_cast<size_t>(stored) * f.stride;
    uint32_t* dst = out.Row(y - r.top);
    for (int x = r.left; x < r.right; ++x) dst[x - r.left] = f.Pixel(row, x);
  }
  return r;
}

}  // namespace platform::gdi
