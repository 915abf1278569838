// String helpers of the original API, and wsprintf with the original's
// argument widths: plain %d/%u/%x take a 16-bit value, the l forms 32 bits.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel.h"

// A null pointer counts as an empty string, which lets lstrcpy and lstrcat size their copies
// without a test of their own.
int WINAPI lstrlen(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPSTR WINAPI lstrcpy(LPSTR dst, LPCSTR src) {
  if (!dst) return nullptr;
  // The extra byte carries the terminator, so a null source still leaves dst a valid empty string.
  // memmove keeps the copy right when the two strings overlap.
  std::memmove(dst, src ? src : "", lstrlen(src) + 1);
  return dst;
}

// The size counts the terminator: with size 5, "abcdef" becomes "abcd" and dst[4] gets the zero. A
// size of zero or less leaves dst untouched, as there is no room even for the terminator.
LPSTR WINAPI lstrcpyn(LPSTR dst, LPCSTR src, int size) {
  if (!dst || size <= 0) return dst;
  const int length = std::min(lstrlen(src), size - 1);
  if (length > 0) std::memmove(dst, src, static_cast<size_t>(length));
  dst[length] = '\0';
  return dst;
}

LPSTR WINAPI lstrcat(LPSTR dst, LPCSTR src) {
  if (!dst) return nullptr;
  // Both lengths are taken before a byte moves, so appending a string to itself works too.
  std::memmove(dst + lstrlen(dst), src ? src : "", lstrlen(src) + 1);
  return dst;
}

int WINAPI lstrcmp(LPCSTR a, LPCSTR b) { return std::strcmp(a ? a : "", b ? b : ""); }
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b) { return strcasecmp(a ? a : "", b ? b : ""); }

namespace {

constexpr size_t kWsprintfLimit = 1024;

// The width is a minimum: a longer body goes out whole.
void Pad(std::string& out, const std::string& body, int width, bool left, char fill) {
  const int padding = width - static_cast<int>(body.size());
  if (padding <= 0) {
    out += body;
  } else if (left) {
    out += body;
    // Blanks even when zeros were asked for, since zeros behind a number would change its value.
    out.append(static_cast<size_t>(padding), ' ');
  } else if (fill == '0' && !body.empty() && body[0] == '-') {
    // The sign must come before the zeros: "-42" in width 6 becomes "-00042".
    out += '-';
    out.append(static_cast<size_t>(padding), '0');
    out.append(body, 1);
  } else {
    out.append(static_cast<size_t>(padding), fill);
    out += body;
  }
}

std::string Format(LPCSTR format, va_list args) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    bool left = false, alternate = false;
    char fill = ' ';
    // Flags may come in any order; a leading 0 is taken as one here, so the width starts at the
    // first other digit.
    for (;; ++p) {
      if (*p == '-') left = true;
      else if (*p == '#') alternate = true;
      else if (*p == '0') fill = '0';
      else break;
    }
    int width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    // -1 means no precision was given, while a lone dot means 0. Only %s uses it.
    int precision = -1;
    if (*p == '.') {
      precision = 0;
      ++p;
      while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
    }
    const bool wide = (*p == 'l' || *p == 'L');
    if (wide) ++p;
    char buffer[64];
    switch (*p) {
      // For example, 40000 prints as -25536 with %d but as 40000 with %ld.
      case 'd':
      case 'i': {
        // LONG and DWORD arguments arrive as 32-bit ints; plain ones are cut to
        // 16 bits as the original read them.
        const long value = wide ? static_cast<int32_t>(va_arg(args, int)) : static_cast<int16_t>(va_arg(args, int));
        std::snprintf(buffer, sizeof buffer, "%ld", value);
        Pad(out, buffer, width, left, fill);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const unsigned long value =
            wide ? static_cast<uint32_t>(va_arg(args, unsigned)) : static_cast<uint16_t>(va_arg(args, unsigned));
        const char* spec = *p == 'u' ? "%lu" : *p == 'x' ? (alternate ? "%#lx" : "%lx") : (alternate ? "%#lX" : "%lX");
        std::snprintf(buffer, sizeof buffer, spec, value);
        Pad(out, buffer, width, left, fill);
        break;
      }
      case 'c':
        Pad(out, std::string(1, static_cast<char>(va_arg(args, int))), width, left, ' ');
        break;
      case 's': {
        const char* s = va_arg(args, const char*);
        std::string text = s ? s : "(null)";
        // Cut before padding, so "%5.2s" of "abc" gives three blanks and "ab".
        if (precision >= 0 && static_cast<int>(text.size()) > precision) text.resize(static_cast<size_t>(precision));
        Pad(out, text, width, left, ' ');
        break;
      }
      // The format ended inside a specification; returning here keeps the loop's ++p from stepping
      // past the terminator.
      case '\0':
        return out;
      default:
        out += *p;  // "%%" and unknown letters stand for themselves
        break;
    }
  }
  return out;
}

}  // namespace

int wsprintf(LPSTR out, LPCSTR format, ...) {
  if (!out || !format) return 0;
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  // The limit leaves out the terminator, so up to 1025 bytes are written to out.
  if (text.size() > kWsprintfLimit) text.resize(kWsprintfLimit);
  std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

int WINAPI MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product of two 32-bit values always fits in 64 bits, so only the quotient has to fit an
  // int.
  const long long product = static_cast<long long>(a) * b;
  const long long magnitude = product < 0 ? -product : product;
  // Widened before it is negated, because the lowest int has no positive counterpart. Working on
  // magnitudes makes the rounding symmetric: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4.
  const long long divisor = c < 0 ? -static_cast<long long>(c) : c;
  // Rounded half away from zero, as the original did.
  const long long quotient = (magnitude + divisor / 2) / divisor;
  return static_cast<int>((product < 0) != (c < 0) ? -quotient : quotient);
}
