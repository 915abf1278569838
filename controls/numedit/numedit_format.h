// The numeric edit's caption: "value [#n separators divisors offsets min
// max]". Parsing, the text shown for it, and writing a new value back.
#pragma once

#include <cstdint>
#include <string>

#pragma GCC visibility push(default)

namespace velkat10 {

constexpr int kNumEditMaxFields = 5;
constexpr int kNumEditMaxSeparator = 4;
constexpr size_t kCaptionLimit = 128;  // characters of a caption the controls use

struct NumEditFormat {
  int32_t value = 0;
  int count = 1;
  char separators[kNumEditMaxFields][kNumEditMaxSeparator + 1] = {};
  int16_t divisors[kNumEditMaxFields] = {};
  int16_t offsets[kNumEditMaxFields] = {};
  int32_t minimum = INT32_MIN;
  int32_t maximum = INT32_MAX;
};

// Whether the caption holds a value: a digit, or "-" and a digit, first.
bool CaptionHasValue(const char* caption);

// Parses a caption into `format`; false (and `format` untouched) when the
// caption holds no value.
bool ParseNumEditCaption(const char* caption, NumEditFormat& format);

// The text the control shows: the fields, "Div 0 <caption>" for a zero
// divisor, or the caption itself when it holds no value or has a count the
// fields cannot show.
std::string NumEditDisplayText(const char* caption, const NumEditFormat& format);

// The caption with its leading number replaced by `value` ("%ld %s").
std::string NumEditWriteBack(const char* caption, int32_t value);

// The value a drag of `dy` pixels upwards gives in step `mode` (0 normal,
// 1 coarse, 2 accelerated), clamped to the format's range.
int32_t NumEditDragValue(const NumEditFormat& format, int32_t startValue, int dy, int mode);

}  // namespace velkat10

#pragma GCC visibility pop
