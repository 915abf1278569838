// Windows-1252, the programs' 8-bit character set, to and from the host's
// UTF-8: window titles and typed text at the display, file names at the
// file system. Header-only, so each component converts at its own edge.
#pragma once

#include <array>
#include <string>
#include <string_view>

#pragma GCC visibility push(default)

namespace platform::charset {

// 0x80..0x9F of Windows-1252; the rest of the set is Latin-1.
inline constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline char32_t CodePointOf(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c; }

// The Windows-1252 byte of a code point, or -1.
inline int ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Every byte has a code point; the five codes Windows-1252 leaves unused
// pass through as the C1 controls of the same number.
inline std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

// Characters Windows-1252 cannot hold become `replacement` (dropped when it
// is 0), and so do malformed sequences; `exact` (when given) tells whether
// nothing had to be replaced.
inline std::string Utf8ToCp1252(std::string_view text, char replacement = 0, bool* exact = nullptr) {
  std::string out;
  bool whole = true;
  auto replace = [&] {
    whole = false;
    if (replacement) out += replacement;
  };
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;  // a stray continuation byte, a bad lead byte or a cut-off sequence
      replace();
      continue;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
        length = k;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms would smuggle ASCII (a slash, a NUL) past a check on the bytes.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const int byte = valid && cp >= kLeast[length] ? ByteOf(cp) : -1;
    if (byte >= 0) out += static_cast<char>(byte);
    else replace();
    i += length;
  }
  if (exact) *exact = whole;
  return out;
}

// Whether `text` is well-formed UTF-8 with at least one character beyond
// ASCII. Windows-1252 text almost never is: its letters beyond ASCII stand
// alone, where UTF-8 wants a lead byte followed by continuation bytes.
inline bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond = false;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size() || (length == 2 && lead < 0xC2)) return false;
    for (int k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    beyond = beyond || length > 1;
    i += length;
  }
  return beyond;
}

}  // namespace platform::charset

#pragma GCC visibility pop
