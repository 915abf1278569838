/*
 * Runs the printf-style formatter over a buffer and compares the text it leaves. The Format helper
 * turns a variadic call into the va_list the formatter takes and returns the buffer as a string. A
 * table of cases covers flags, widths and argument sizes, while separate tests cover counts stored
 * through pointers and the cut at a small buffer.
 */
#include "frame/message_format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <string>

#include "platform/windef.h"

namespace {

std::string Format(const char* format, ...) {
  // Starts uninitialised, so the returned string relies on the formatter ending its text with a
  // null.
  char out[2048];
  va_list args;
  va_start(args, format);
  velkat10::FormatMessageText(out, sizeof out, format, args);
  va_end(args);
  return out;
}

struct Case {
  const char* name;
  std::string got;
  const char* expected;
};

TEST(MessageFormat, ConversionsFlagsAndSizes) {
  // The first byte is the length: %#s takes five characters and leaves the '!' out, and no null
  // follows to stop at.
  const unsigned char counted[] = {5, 'h', 'e', 'l', 'l', 'o', '!'};
  // Integers without a size letter are cut to 16 bits: 40000 - 65536 = -25536. With l all 32 bits
  // are read, and an h after it narrows again: 70000 - 65536 = 4464.
  const Case cases[] = {
      {"precision cuts, width pads", Format("%5.2s", "abc"), "   ab"},
      {"left-justified", Format("%-4d|", 7), "7   |"},
      {"hex alternate", Format("%#x", 255), "0xff"},
      {"HEX alternate", Format("%#X", 255), "0XFF"},
      {"octal alternate", Format("%#o", 8), "010"},
      {"octal alternate keeps a leading zero", Format("%#.3o", 8), "010"},
      {"pointer", Format("%p", 0x12AB), "000012AB"},
      {"hex lower", Format("%x", 0xABCD), "abcd"},
      {"negative", Format("%d", -5), "-5"},
      {"plus", Format("%+d %+d", 5, -5), "+5 -5"},
      {"space", Format("% d", 5), " 5"},
      {"plus wins over space", Format("%+ d", 5), "+5"},
      {"zero pad counts the sign", Format("%05d", -42), "-0042"},
      {"zero pad counts the prefix", Format("%#06x", 255), "0x00ff"},
      {"minus cancels zero", Format("%-05d|", 42), "42   |"},
      {"precision is minimum digits", Format("%.4d", 42), "0042"},
      {"zero precision and zero value", Format("[%.0d]", 0), "[]"},
      {"dot alone is precision zero", Format("[%.d]", 0), "[]"},
      {"plain int is 16 bits", Format("%d", 40000), "-25536"},
      {"u is 16 bits", Format("%u", -1), "65535"},
      {"l reads 32 bits", Format("%ld %lu", static_cast<LONG>(100000), static_cast<DWORD>(0xFFFFFFFF)),
       "100000 4294967295"},
      {"l and h narrow", Format("%lhd", static_cast<LONG>(70000)), "4464"},
      {"L has no effect", Format("%Ld", 12), "12"},
      {"star width", Format("%*d", 5, 42), "   42"},
      {"negative star width left-justifies", Format("%*d|", -5, 42), "42   |"},
      {"star precision", Format("%.*s", 2, "abcdef"), "ab"},
      {"negative star precision is none", Format("%.*s", -1, "abc"), "abc"},
      {"character", Format("%c%c", 'A', 0x142), "AB"},
      {"counted string", Format("%#s", counted), "hello"},
      {"counted string cut by precision", Format("%#.3s", counted), "hel"},
      {"percent", Format("100%%"), "100%"},
      {"unsupported letter ends the text", Format("ab%fcd", 1.0), "ab"},
      {"format ending inside a conversion", Format("ab%-5"), "ab"},
      {"null string", Format("%s", static_cast<const char*>(nullptr)), "(null)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(MessageFormat, CountStoresCharactersSoFar) {
  int16_t shortCount = -1;
  int32_t longCount = -1;
  // %n stores through a 16-bit pointer and %ln through a 32-bit one, so the variables must have
  // those sizes. The five-wide number brings the count from 3 to 8.
  EXPECT_EQ(Format("abc%n%5d%ln", &shortCount, 1, &longCount), "abc    1");
  EXPECT_EQ(shortCount, 3);
  EXPECT_EQ(longCount, 8);
}

TEST(MessageFormat, LongTextIsCutAtTheBuffer) {
  char out[8];
  auto format = [&](const char* f, ...) {
    va_list args;
    va_start(args, f);
    size_t n = velkat10::FormatMessageText(out, sizeof out, f, args);
    va_end(args);
    return n;
  };
  // Seven characters and the null fill the eight bytes. The result counts what was kept, not the
  // full length as snprintf would.
  EXPECT_EQ(format("%s", "a text longer than eight"), 7u);
  EXPECT_STREQ(out, "a text ");
}

}  // namespace
