/*
 * Exercises the number editor's text handling without a window: scanners for blanks, numbers and
 * tokens, the parser that turns a caption into a format, and the functions that display, rewrite
 * and drag the value. A caption holds the value, "#" with the field count, the separators,
 * divisors and offsets, then minimum and maximum. Display and dragging need the parsed format,
 * while writing back works on the caption alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "numedit/numedit_format.h"
#include "velkat10/velkat10.h"

namespace {

using velkat10::NumEditFormat;

TEST(TextScanners, SkipReadAndSplit) {
  const char* text = "  -42x";
  INT16 i = 0;
  LPCSTR after = GETINTVAL(text, &i);
  EXPECT_EQ(i, -42);
  // The scanners return the place where reading stopped: two blanks and the three characters of
  // "-42" make 5.
  EXPECT_EQ(after, text + 5);

  INT16 none = 7;
  EXPECT_EQ(*GETINTVAL(" x", &none), 'x');
  EXPECT_EQ(none, 0);  // no digits read as 0

  INT16 wrapped = 0;
  GETINTVAL("70000", &wrapped);
  // The value wraps to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(wrapped, 4464);

  LONG l = 0;
  GETLONGVAL("\t\n-2147483648 ", &l);
  EXPECT_EQ(l, INT32_MIN);

  EXPECT_STREQ(SKIPBLANK(" \t\r\n\v\fz"), "z");
  EXPECT_STREQ(SKIPBLANK("   "), "");

  const char* tokens = "  ab:c  next";
  char token[16];
  // Blanks before the token are skipped, but those after it are left for the next call.
  LPCSTR rest = GETBLANKSEPTOKEN(tokens, token);
  EXPECT_STREQ(token, "ab:c");
  EXPECT_STREQ(rest, "  next");
  const char* last = "tail";
  rest = GETBLANKSEPTOKEN(last, token);
  EXPECT_STREQ(token, "tail");
  EXPECT_EQ(rest, last + 4);
  EXPECT_EQ(*rest, '\0');
}

struct DisplayCase {
  const char* caption;
  const char* shown;
};

TEST(NumEditCaption, DisplayTexts) {
  // With divisors 60 and 60, 3725 leaves 5, then 62 leaves 2 and carries 1, giving 01:02:05.
  // Offsets are added to the shown fields: 3600 is 60 and 0, and an offset of 1 makes that 61:00.
  // Division truncates toward zero, so -75 shows as -1 and -15.
  const DisplayCase cases[] = {
      {"3600 #2 : 60 1 0 0 7200", "61:00"},
      {"3600 2 : 60 1 0 0 7200", "3600"},
      {"5", "5"},
      {"3725 #3 : : 60 60 0 0 0 0 86400", "01:02:05"},
      {"3725 #3 h m 60 60 0 0 0 0 86400", "01h02m05"},
      {"7 #1 100 0 10", "107"},
      {"90 #2 : 0 0 0 0 100", "Div 0 90 #2 : 0 0 0 0 100"},
      {"90 #3 : : 60 0 0 0 0 0 100", "Div 0 90 #3 : : 60 0 0 0 0 0 100"},
      {"12 #4 a b c 1 1 1 0 0 0 0 0 99", "12 #4 a b c 1 1 1 0 0 0 0 0 99"},
      {"Label", "Label"},
      {"-75 #2 : 60 0 0 -3600 3600", "-1:-15"},
  };
  for (const DisplayCase& c : cases) {
    NumEditFormat f;
    // The result goes unchecked because "Label" has no value to parse. A new f for each case
    // matters, since a failed parse keeps the old contents.
    velkat10::ParseNumEditCaption(c.caption, f);
    EXPECT_EQ(velkat10::NumEditDisplayText(c.caption, f), c.shown) << c.caption;
  }
}

TEST(NumEditCaption, ParsedFields) {
  NumEditFormat f;
  ASSERT_TRUE(velkat10::ParseNumEditCaption("3725 #3 :: - 60 60 1 2 3 -10 86400", f));
  EXPECT_EQ(f.value, 3725);
  EXPECT_EQ(f.count, 3);
  EXPECT_STREQ(f.separators[0], "::");
  EXPECT_STREQ(f.separators[1], "-");
  EXPECT_EQ(f.divisors[0], 60);
  EXPECT_EQ(f.divisors[1], 60);
  EXPECT_EQ(f.offsets[0], 1);
  EXPECT_EQ(f.offsets[2], 3);
  EXPECT_EQ(f.minimum, -10);
  EXPECT_EQ(f.maximum, 86400);

  // Without a format the whole 32-bit range is allowed.
  ASSERT_TRUE(velkat10::ParseNumEditCaption("42", f));
  EXPECT_EQ(f.count, 1);
  EXPECT_EQ(f.minimum, INT32_MIN);
  EXPECT_EQ(f.maximum, INT32_MAX);

  // A caption without a value leaves the last parse in place.
  EXPECT_FALSE(velkat10::ParseNumEditCaption("abc 7", f));
  EXPECT_EQ(f.value, 42);

  // A separator longer than four characters is cut, the next field still read.
  ASSERT_TRUE(velkat10::ParseNumEditCaption("1 #2 abcdefgh 60 0 0 0 9", f));
  EXPECT_STREQ(f.separators[0], "abcd");
  EXPECT_EQ(f.divisors[0], 60);
  EXPECT_EQ(f.maximum, 9);
}

TEST(NumEditCaption, WriteBackKeepsTheFormat) {
  // Only the number is replaced. One blank follows it, whether the caption had several or none.
  EXPECT_EQ(velkat10::NumEditWriteBack("3600 #2 : 60 1 0 0 7200", 3610), "3610 #2 : 60 1 0 0 7200");
  EXPECT_EQ(velkat10::NumEditWriteBack("5", 6), "6 ");
  EXPECT_EQ(velkat10::NumEditWriteBack("-5   #1 0 -9 9", -4), "-4 #1 0 -9 9");
  EXPECT_EQ(velkat10::NumEditWriteBack("label", 3), "3 label");
}

struct DragCase {
  const char* caption;
  int dy;
  int mode;
  LONG expected;
};

TEST(NumEditCaption, DragSteps) {
  // A coarse pixel is 7200 / 100 = 72, so two pixels down give 3600 - 144 = 3456. For the cubic
  // step, 8 x 8 x 8 / 16 = 32. The last case must stop at the limit, as 2147483600 + 1000 does not
  // fit in 32 bits.
  const DragCase cases[] = {
      {"3600 #2 : 60 1 0 0 7200", 10, 0, 3610},
      {"3600 #2 : 60 1 0 0 7200", 100000, 0, 7200},  // clamped to the maximum
      {"3600 #2 : 60 1 0 0 7200", -5000, 0, 0},
      {"3600 #2 : 60 1 0 0 7200", 1, 1, 3672},  // Shift: a hundredth of the range a pixel
      {"3600 #2 : 60 1 0 0 7200", -2, 1, 3456},
      {"0 #1 0 0 100000", 4, 2, 4},   // Ctrl: dy^3 / 16
      {"0 #1 0 0 100000", 8, 2, 32},
      {"0 #1 0 -100000 100000", -8, 2, -32},
      {"5", 1, 0, 6},
      {"5", 1000, 1, 5},  // the whole 32-bit range gives a coarse step of 0
      {"2147483600", 1000, 0, INT32_MAX},
  };
  for (const DragCase& c : cases) {
    NumEditFormat f;
    ASSERT_TRUE(velkat10::ParseNumEditCaption(c.caption, f)) << c.caption;
    EXPECT_EQ(velkat10::NumEditDragValue(f, f.value, c.dy, c.mode), c.expected) << c.caption << " dy " << c.dy;
  }
}

}  // namespace
