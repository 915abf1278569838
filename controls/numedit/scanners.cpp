// The small text scanners the numeric edit's caption parser is built on.
// Numbers wrap around silently, as 16- and 32-bit arithmetic does.
#include <cstdint>

#include "velkat10/velkat10.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

template <typename Unsigned>
LPCSTR ReadNumber(LPCSTR text, Unsigned& value) {
  text = SKIPBLANK(text);
  bool negative = *text == '-';
  if (negative) ++text;
  Unsigned v = 0;
  while (*text >= '0' && *text <= '9') v = static_cast<Unsigned>(v * 10u + static_cast<unsigned>(*text++ - '0'));
  value = negative ? static_cast<Unsigned>(0u - v) : v;
  return text;
}

}  // namespace

extern "C" {

LPCSTR WINAPI SKIPBLANK(LPCSTR text) {
  while (IsBlank(*text)) ++text;
  return text;
}

LPCSTR WINAPI GETINTVAL(LPCSTR text, INT16 FAR* value) {
  uint16_t v;
  text = ReadNumber(text, v);
  *value = static_cast<INT16>(v);
  return text;
}

LPCSTR WINAPI GETLONGVAL(LPCSTR text, LONG FAR* value) {
  uint32_t v;
  text = ReadNumber(text, v);
  *value = static_cast<LONG>(v);
  return text;
}

LPCSTR WINAPI GETBLANKSEPTOKEN(LPCSTR text, LPSTR token) {
  text = SKIPBLANK(text);
  while (*text != '\0' && !IsBlank(*text)) *token++ = *text++;
  *token = '\0';
  return text;
}

}  // extern "C"
