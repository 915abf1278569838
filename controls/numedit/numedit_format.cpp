/*
 * Turns a numeric edit's caption into numbers and back. Parsing fills a NumEditFormat, from which
 * the display text and the value of a drag are worked out; the new value then replaces the
 * caption's leading number, and the rest of the caption is kept so that the next parse finds the
 * same layout. The caption is thus the control's only lasting store of its value. Parsing, display
 * and write-back each cut it to kCaptionLimit characters first.
 */
#include "numedit_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

std::string Limited(const char* caption) { return std::string(caption, strnlen(caption, kCaptionLimit)); }

// Shows the low 16 bits with at least two characters: 5 gives "05", -5 gives "-5", and 40000 wraps
// to "-25536".
std::string Field(int value) {
  char text[16];
  snprintf(text, sizeof text, "%02d", static_cast<int16_t>(value));
  return text;
}

}  // namespace

bool CaptionHasValue(const char* caption) {
  if (caption[0] == '-') ++caption;
  return caption[0] >= '0' && caption[0] <= '9';
}

bool ParseNumEditCaption(const char* caption, NumEditFormat& format) {
  const std::string copy = Limited(caption);
  if (!CaptionHasValue(copy.c_str())) return false;
  // Filled apart from `format`, so each parse starts from the defaults: without a "#" part that is
  // one field, no offset and the full 32-bit range.
  NumEditFormat f;
  LPCSTR p = GETLONGVAL(copy.c_str(), &f.value);
  p = SKIPBLANK(p);
  if (*p == '#') {
    ++p;
    // The count is a single digit. Without one it is 0, and the control shows the caption as it
    // stands.
    f.count = (*p >= '0' && *p <= '9') ? *p++ - '0' : 0;
    // The record has room for five fields; more are not read.
    const int fields = std::min(f.count, kNumEditMaxFields);
    char token[kCaptionLimit + 1];
    // Fields have one separator and one divisor fewer than offsets. "125 #2 : 60 0 0 0 1439" reads
    // as value 125, two fields, ":", divisor 60, offsets 0 and 0, range 0 to 1439. After "#",
    // numbers left out read as 0, so a missing range becomes 0 to 0.
    for (int i = 0; i < fields - 1; ++i) {
      p = GETBLANKSEPTOKEN(p, token);
      // Separators longer than the record's four characters are cut.
      const size_t n = std::min(strlen(token), static_cast<size_t>(kNumEditMaxSeparator));
      memcpy(f.separators[i], token, n);
      f.separators[i][n] = '\0';
    }
    for (int i = 0; i < fields - 1; ++i) p = GETINTVAL(p, &f.divisors[i]);
    for (int i = 0; i < fields; ++i) p = GETINTVAL(p, &f.offsets[i]);
    p = GETLONGVAL(p, &f.minimum);
    p = GETLONGVAL(p, &f.maximum);
  }
  format = f;
  return true;
}

std::string NumEditDisplayText(const char* caption, const NumEditFormat& f) {
  const std::string copy = Limited(caption);
  if (!CaptionHasValue(copy.c_str())) return copy;
  switch (f.count) {
    case 1: {
      char text[16];
      // Added as unsigned, so an overflow wraps instead of being undefined.
      snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(f.value) + f.offsets[0])));
      return text;
    }
    case 2: {
      if (f.divisors[0] == 0) return "Div 0 " + copy;
      // With divisor 60, 125 gives 2 and remainder 5, shown as "02:05" when the separator is ":".
      int16_t q = static_cast<int16_t>(f.value / f.divisors[0]);
      int32_t r = f.value - q * f.divisors[0];
      return Field(q + f.offsets[0]) + f.separators[0] + Field(r + f.offsets[1]);
    }
    case 3: {
      if (f.divisors[0] == 0 || f.divisors[1] == 0) return "Div 0 " + copy;
      // Each divisor tells how many of the next field make one of this field. With 60 and 60 a
      // unit is 3600: 3725 gives 1, rest 125, then 2 and 5.
      int32_t unit = f.divisors[0] * f.divisors[1];
      int32_t q = f.value / unit;
      int32_t rest = f.value - q * unit;
      int32_t m = rest / f.divisors[1];
      int32_t s = rest - m * f.divisors[1];
      return Field(q + f.offsets[0]) + f.separators[0] + Field(m + f.offsets[1]) + f.separators[1] +
             Field(s + f.offsets[2]);
    }
    default:
      return copy;
  }
}

std::string NumEditWriteBack(const char* caption, int32_t value) {
  const std::string copy = Limited(caption);
  LPCSTR rest = copy.c_str();
  if (CaptionHasValue(rest)) {
    if (*rest == '-') ++rest;
    while (*rest >= '0' && *rest <= '9') ++rest;
  }
  rest = SKIPBLANK(rest);
  // Room for the longest 32-bit number with its sign (11), the blank, a full caption and the
  // terminating zero.
  char text[kCaptionLimit + 16];
  snprintf(text, sizeof text, "%ld %s", static_cast<long>(value), rest);
  return text;
}

int32_t NumEditDragValue(const NumEditFormat& f, int32_t startValue, int dy, int mode) {
  int64_t step;
  switch (mode) {
    case 1: {
      // 32-bit as the caption's range is: the whole signed span wraps to -1
      // and gives a step of 0.
      int32_t range = static_cast<int32_t>(static_cast<uint32_t>(f.maximum) - static_cast<uint32_t>(f.minimum));
      // One pixel is a hundredth of the range, rounded down: 0 to 1439 gives 14, so 10 pixels give
      // 140.
      step = static_cast<int64_t>(dy) * (range / 100);
      break;
    }
    case 2:
      // The cube keeps the sign of the move and grows quickly: 4 pixels give 4, 20 pixels give
      // 500.
      step = static_cast<int64_t>(dy) * dy * dy / 16;
      break;
    default:
      step = dy;
  }
  // Summed in 64 bits, so a start near either end of the 32-bit range cannot overflow before the
  // clamp.
  int64_t v = static_cast<int64_t>(startValue) + step;
  // min > max (a caption typed that way) pins the value at the minimum.
  v = std::min<int64_t>(v, f.maximum);
  v = std::max<int64_t>(v, f.minimum);
  return static_cast<int32_t>(v);
}

}  // namespace velkat10
