// Raster operations on rows of 0x00RRGGBB pixels. Binary modes combine a
// pen colour P with the destination D; ternary operations combine pattern
// P, source S and destination D. Both are evaluated from their truth
// tables bit-wise over all 24 colour bits, with fast paths for the
// operations the programs use most.
#pragma once

#include <cstdint>
#include <cstring>

namespace platform::gdi {

constexpr uint32_t kColorBits = 0x00FFFFFF;

// Binary mode m (1..16): bit (P * 2 + D) of m - 1 is the result.
inline uint32_t Rop2Pixel(int mode, uint32_t p, uint32_t d) {
  unsigned t = static_cast<unsigned>(mode - 1) & 0xF;
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & kColorBits;
}

inline void Rop2Row(uint32_t* row, int n, int mode, uint32_t pen) {
  switch (mode) {
    case 13:  // R2_COPYPEN
      for (int i = 0; i < n; ++i) row[i] = pen;
      return;
    case 7:  // R2_XORPEN
      for (int i = 0; i < n; ++i) row[i] ^= pen;
      return;
    case 6:  // R2_NOT
      for (int i = 0; i < n; ++i) row[i] ^= kColorBits;
      return;
    case 11:  // R2_NOP
      return;
    default:
      for (int i = 0; i < n; ++i) row[i] = Rop2Pixel(mode, pen, row[i]);
  }
}

// Ternary operation byte r: bit (P * 4 + S * 2 + D) is the result.
inline uint32_t Rop3Pixel(unsigned r, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if (!(r & (1u << bit))) continue;
    uint32_t term = (bit & 4) ? p : ~p;
    term &= (bit & 2) ? s : ~s;
    term &= (bit & 1) ? d : ~d;
    out |= term;
  }
  return out & kColorBits;
}

constexpr bool RopUsesSource(unsigned r) { return ((r >> 2) & 0x33) != (r & 0x33); }
constexpr bool RopUsesPattern(unsigned r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }
constexpr bool RopUsesDest(unsigned r) { return ((r >> 1) & 0x55) != (r & 0x55); }

// One row: dst = op(pattern, src, dst). src may be null when unused.
inline void Rop3Row(unsigned r, uint32_t* dst, const uint32_t* src, uint32_t pat, int n) {
  switch (r) {
    case 0xCC:  // SRCCOPY
      std::memmove(dst, src, static_cast<size_t>(n) * 4);
      return;
    case 0x33:  // NOTSRCCOPY
      for (int i = 0; i < n; ++i) dst[i] = ~src[i] & kColorBits;
      return;
    case 0x88:  // SRCAND
      for (int i = 0; i < n; ++i) dst[i] &= src[i];
      return;
    case 0xEE:  // SRCPAINT
      for (int i = 0; i < n; ++i) dst[i] |= src[i];
      return;
    case 0x66:  // SRCINVERT
      for (int i = 0; i < n; ++i) dst[i] ^= src[i];
      return;
    case 0xBB:  // MERGEPAINT
      for (int i = 0; i < n; ++i) dst[i] = (~src[i] | dst[i]) & kColorBits;
      return;
    case 0xF0:  // PATCOPY
      for (int i = 0; i < n; ++i) dst[i] = pat;
      return;
    case 0x5A:  // PATINVERT
      for (int i = 0; i < n; ++i) dst[i] ^= pat;
      return;
    case 0x55:  // DSTINVERT
      for (int i = 0; i < n; ++i) dst[i] ^= kColorBits;
      return;
    case 0x00:  // BLACKNESS
      for (int i = 0; i < n; ++i) dst[i] = 0;
      return;
    case 0xFF:  // WHITENESS
      for (int i = 0; i < n; ++i) dst[i] = kColorBits;
      return;
    case 0xAA:  // destination unchanged
      return;
    default:
      for (int i = 0; i < n; ++i) dst[i] = Rop3Pixel(r, pat, src ? src[i] : 0, dst[i]);
  }
}

}  // namespace platform::gdi
