// The formatter behind _MessagePrintf. Arguments are read as the 16-bit
// callers pushed them: a promoted int narrowed to 16 bits, or with "l" a
// full 32-bit value.
#include "message_format.h"

#include <cstdint>
#include <cstring>

namespace velkat10 {
namespace {

class Output {
 public:
  Output(char* out, size_t capacity) : out_(out), capacity_(capacity) {}
  void Put(char c) {
    if (length_ + 1 < capacity_) out_[length_] = c;
    ++produced_;
    if (length_ + 1 < capacity_) ++length_;
  }
  void Put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(s[i]);
  }
  void Pad(size_t n) {
    for (size_t i = 0; i < n; ++i) Put(' ');
  }
  // What "%n" reports: every character produced, also those cut off.
  size_t Produced() const { return produced_; }
  size_t Finish() {
    if (capacity_ > 0) out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  size_t capacity_;
  size_t length_ = 0;
  size_t produced_ = 0;
};

struct Spec {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  int width = 0;
  int precision = -1;  // absent
  bool shortSize = false, longSize = false;
};

int ReadDecimal(const char*& p) {
  int n = 0;
  while (*p >= '0' && *p <= '9') {
    if (n < 10000) n = n * 10 + (*p - '0');
    ++p;
  }
  return n;
}

// A field: text, padded with spaces to the width.
void Emit(Output& out, const Spec& spec, const char* text, size_t length) {
  size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
  if (!spec.left) out.Pad(pad);
  out.Put(text, length);
  if (spec.left) out.Pad(pad);
}

void EmitNumber(Output& out, const Spec& spec, char conversion, uint32_t magnitude, bool negative) {
  const bool isSigned = conversion == 'd' || conversion == 'i';
  const bool hex = conversion == 'x' || conversion == 'X' || conversion == 'p';
  const unsigned base = hex ? 16 : conversion == 'o' ? 8 : 10;
  const char* digitSet = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";

  char sign = 0;
  if (isSigned) sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : 0;
  const bool hexPrefix = spec.alternate && (conversion == 'x' || conversion == 'X');

  int minDigits = 1;
  if (spec.precision >= 0) {
    minDigits = spec.precision;
  } else if (spec.zero) {
    int fromWidth = spec.width - (sign ? 1 : 0) - (hexPrefix ? 2 : 0);
    if (fromWidth > minDigits) minDigits = fromWidth;
  }
  if (minDigits > 2040) minDigits = 2040;

  // Least significant first, each digit from the low bits of the value.
  char reversed[2048];
  int count = 0;
  for (uint32_t v = magnitude; v != 0; v /= base) reversed[count++] = digitSet[v % base];
  while (count < minDigits) reversed[count++] = '0';
  if (conversion == 'o' && spec.alternate && (count == 0 || reversed[count - 1] != '0')) reversed[count++] = '0';
  if (hexPrefix) {
    reversed[count++] = conversion;
    reversed[count++] = '0';
  }
  if (sign) reversed[count++] = sign;

  char text[2048];
  for (int i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
  Emit(out, spec, text, count);
}

}  // namespace

size_t FormatMessageText(char* out, size_t capacity, const char* format, va_list args) {
  Output o(out, capacity);
  const char* p = format ? format : "";
  while (*p) {
    if (*p != '%') {
      o.Put(*p++);
      continue;
    }
    ++p;
    Spec spec;
    for (;; ++p) {
      if (*p == '-') spec.left = true;
      else if (*p == '+') spec.plus = true;
      else if (*p == ' ') spec.space = true;
      else if (*p == '#') spec.alternate = true;
      else if (*p == '0') spec.zero = true;
      else break;
    }
    if (*p == '*') {
      ++p;
      int w = static_cast<int16_t>(va_arg(args, int));
      if (w < 0) {
        spec.left = true;
        w = -w;
      }
      spec.width = w;
    } else {
      spec.width = ReadDecimal(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        spec.precision = static_cast<int16_t>(va_arg(args, int));
        if (spec.precision < 0) spec.precision = -1;
      } else {
        spec.precision = ReadDecimal(p);
      }
    }
    for (;; ++p) {
      if (*p == 'h') spec.shortSize = true;
      else if (*p == 'l') spec.longSize = true;
      else if (*p != 'L') break;
    }
    if (spec.left) spec.zero = false;

    const char conversion = *p;
    if (conversion == '\0') break;
    ++p;
    switch (conversion) {
      case 'd':
      case 'i': {
        int32_t v = spec.longSize ? static_cast<int32_t>(va_arg(args, int32_t)) : va_arg(args, int);
        if (!spec.longSize || spec.shortSize) v = static_cast<int16_t>(v);
        uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        EmitNumber(o, spec, conversion, magnitude, v < 0);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        uint32_t v = spec.longSize ? static_cast<uint32_t>(va_arg(args, uint32_t)) : va_arg(args, unsigned);
        if (!spec.longSize || spec.shortSize) v = static_cast<uint16_t>(v);
        EmitNumber(o, spec, conversion, v, false);
        break;
      }
      case 'p': {
        Spec fixed = spec;
        fixed.precision = 8;
        fixed.alternate = false;
        EmitNumber(o, fixed, 'p', static_cast<uint32_t>(va_arg(args, uint32_t)), false);
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(args, int) & 0xFF);
        Emit(o, spec, &c, 1);
        break;
      }
      case 's': {
        const char* s = va_arg(args, const char*);
        size_t length;
        if (s == nullptr) {
          s = "(null)";
          length = 6;
        } else if (spec.alternate) {
          length = static_cast<unsigned char>(*s++);
        } else {
          length = spec.precision >= 0 ? strnlen(s, spec.precision) : strlen(s);
        }
        if (spec.precision >= 0 && length > static_cast<size_t>(spec.precision)) length = spec.precision;
        Emit(o, spec, s, length);
        break;
      }
      case 'n': {
        void* target = va_arg(args, void*);
        if (target == nullptr) break;
        if (spec.longSize) *static_cast<int32_t*>(target) = static_cast<int32_t>(o.Produced());
        else *static_cast<int16_t*>(target) = static_cast<int16_t>(o.Produced());
        break;
      }
      case '%':
        o.Put('%');
        break;
      default:
        return o.Finish();
    }
  }
  return o.Finish();
}

}  // namespace velkat10
