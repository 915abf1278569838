// The library's own printf for message boxes: 16-bit integer arguments by
// default, "l" for 32 bits, no floating point. Unsupported conversions end
// the text.
#pragma once

#include <cstdarg>
#include <cstddef>

#pragma GCC visibility push(default)

namespace velkat10 {

// Formats into `out` (at most capacity - 1 characters, always terminated)
// and returns the length written.
size_t FormatMessageText(char* out, size_t capacity, const char* format, va_list args);

}  // namespace velkat10

#pragma GCC visibility pop
