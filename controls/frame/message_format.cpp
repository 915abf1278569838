// The formatter behind _MessagePrintf. Arguments are read as the 16-bit
// callers pushed them: a promoted int narrowed to 16 bits, or with "l" a
// full 32-bit value.
#include "message_format.h"

#include <cstdint>
#include <cstring>

namespace velkat10 {
namespace {

// Formats printf-style text into a buffer of fixed size. FormatMessageText parses each conversion
// into a Conversion, fetches its argument and sends the result through Emit or EmitNumber to an
// Output. Output cuts what does not fit but goes on counting, so the stored length and the
// produced length can differ. Finish has to come last, as nothing before it writes the closing
// zero.
class Output {
 public:
  Output(char* out, size_t capacity) : out_(out), capacity_(capacity) {}
  void Put(char c) {
    // One place is kept for the closing zero: with capacity 4, "hello" stores "hel" while the
    // produced count reaches 5.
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
    // With capacity 0 the buffer is never touched, so out may then be null.
    if (capacity_ > 0) out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  size_t capacity_;
  size_t length_ = 0;
  size_t produced_ = 0;
};

struct Conversion {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  int width = 0;
  int precision = -1;  // absent
  bool shortSize = false, longSize = false;
};

int ReadDecimal(const char*& p) {
  int n = 0;
  while (*p >= '0' && *p <= '9') {
    // Digits are still skipped once the value reaches 10000, which keeps it from overflowing:
    // "123456" reads as 12345. No digits at all give 0, so "%.s" has precision 0.
    if (n < 10000) n = n * 10 + (*p - '0');
    ++p;
  }
  return n;
}

// A field: text, padded with spaces to the width.
void Emit(Output& out, const Conversion& field, const char* text, size_t length) {
  // The comparison comes before the subtraction, which would otherwise wrap round for a text
  // longer than its field.
  size_t pad = field.width > 0 && static_cast<size_t>(field.width) > length ? field.width - length : 0;
  if (!field.left) out.Pad(pad);
  out.Put(text, length);
  if (field.left) out.Pad(pad);
}

void EmitNumber(Output& out, const Conversion& field, char conversion, uint32_t magnitude, bool negative) {
  const bool isSigned = conversion == 'd' || conversion == 'i';
  const bool hex = conversion == 'x' || conversion == 'X' || conversion == 'p';
  const unsigned base = hex ? 16 : conversion == 'o' ? 8 : 10;
  const char* digitSet = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";

  char sign = 0;
  if (isSigned) sign = negative ? '-' : field.plus ? '+' : field.space ? ' ' : 0;
  const bool hexPrefix = field.alternate && (conversion == 'x' || conversion == 'X');

  int minDigits = 1;
  if (field.precision >= 0) {
    // A precision overrides the zero flag. Precision 0 with value 0 leaves no digits at all.
    minDigits = field.precision;
  } else if (field.zero) {
    // Zeros fill what the sign and prefix leave: -42 under "%06d" gets five digits and becomes
    // "-00042".
    int fromWidth = field.width - (sign ? 1 : 0) - (hexPrefix ? 2 : 0);
    if (fromWidth > minDigits) minDigits = fromWidth;
  }
  // This leaves 8 of the 2048 places for an octal zero, the prefix and the sign.
  if (minDigits > 2040) minDigits = 2040;

  // Least significant first, each digit from the low bits of the value.
  char reversed[2048];
  int count = 0;
  for (uint32_t v = magnitude; v != 0; v /= base) reversed[count++] = digitSet[v % base];
  while (count < minDigits) reversed[count++] = '0';
  // The octal zero is added only if no leading zero is there yet: 8 becomes "010".
  if (conversion == 'o' && field.alternate && (count == 0 || reversed[count - 1] != '0')) reversed[count++] = '0';
  if (hexPrefix) {
    // The buffer is read backwards, so the letter goes in before the zero, and the sign after
    // both.
    reversed[count++] = conversion;
    reversed[count++] = '0';
  }
  if (sign) reversed[count++] = sign;

  char text[2048];
  for (int i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
  Emit(out, field, text, count);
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
    Conversion field;
    for (;; ++p) {
      if (*p == '-') field.left = true;
      else if (*p == '+') field.plus = true;
      else if (*p == ' ') field.space = true;
      else if (*p == '#') field.alternate = true;
      else if (*p == '0') field.zero = true;
      else break;
    }
    if (*p == '*') {
      ++p;
      int w = static_cast<int16_t>(va_arg(args, int));
      // A negative width from the arguments means left alignment, so -5 acts like "%-5".
      if (w < 0) {
        field.left = true;
        w = -w;
      }
      field.width = w;
    } else {
      field.width = ReadDecimal(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        field.precision = static_cast<int16_t>(va_arg(args, int));
        if (field.precision < 0) field.precision = -1;
      } else {
        field.precision = ReadDecimal(p);
      }
    }
    for (;; ++p) {
      if (*p == 'h') field.shortSize = true;
      else if (*p == 'l') field.longSize = true;
      else if (*p != 'L') break;
    }
    if (field.left) field.zero = false;

    const char conversion = *p;
    // A format that ends inside a conversion drops that conversion and keeps the text before it.
    if (conversion == '\0') break;
    ++p;
    switch (conversion) {
      case 'd':
      case 'i': {
        int32_t v = field.longSize ? static_cast<int32_t>(va_arg(args, int32_t)) : va_arg(args, int);
        // Without "l", or with "h", just the low 16 bits count: 40000 prints as -25536.
        if (!field.longSize || field.shortSize) v = static_cast<int16_t>(v);
        // Negating as unsigned also works for the lowest 32-bit value, whose magnitude does not
        // fit in int32_t.
        uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        EmitNumber(o, field, conversion, magnitude, v < 0);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        uint32_t v = field.longSize ? static_cast<uint32_t>(va_arg(args, uint32_t)) : va_arg(args, unsigned);
        if (!field.longSize || field.shortSize) v = static_cast<uint16_t>(v);
        EmitNumber(o, field, conversion, v, false);
        break;
      }
      case 'p': {
        Conversion fixed = field;
        // Pointers get eight upper-case digits whatever precision was given: 0x1234 prints as
        // "00001234".
        fixed.precision = 8;
        fixed.alternate = false;
        EmitNumber(o, fixed, 'p', static_cast<uint32_t>(va_arg(args, uint32_t)), false);
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(args, int) & 0xFF);
        Emit(o, field, &c, 1);
        break;
      }
      case 's': {
        const char* s = va_arg(args, const char*);
        size_t length;
        if (s == nullptr) {
          s = "(null)";
          length = 6;
        } else if (field.alternate) {
          // With "#" the text starts with a length byte instead of ending in a zero.
          length = static_cast<unsigned char>(*s++);
        } else {
          // With a precision the text needs no closing zero within that many characters, as
          // strnlen stops there.
          length = field.precision >= 0 ? strnlen(s, field.precision) : strlen(s);
        }
        // This also cuts the other two kinds of text: a null under "%.3s" prints "(nu".
        if (field.precision >= 0 && length > static_cast<size_t>(field.precision)) length = field.precision;
        Emit(o, field, s, length);
        break;
      }
      case 'n': {
        void* target = va_arg(args, void*);
        if (target == nullptr) break;
        // The target must match the size: 32 bits with "l", otherwise 16.
        if (field.longSize) *static_cast<int32_t*>(target) = static_cast<int32_t>(o.Produced());
        else *static_cast<int16_t*>(target) = static_cast<int16_t>(o.Produced());
        break;
      }
      case '%':
        o.Put('%');
        break;
      default:
        // An unknown conversion ends the whole text, since the type of its argument, and so the
        // place of the next ones, is not known.
        return o.Finish();
    }
  }
  return o.Finish();
}

}  // namespace velkat10
