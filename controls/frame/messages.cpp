// The library's message boxes: a plain alert and the formatted box.
#include <cstdarg>

#include "message_format.h"
#include "platform/msgbox.h"
#include "velkat10/velkat10.h"

namespace {
// Callers keep their texts within this; longer ones are cut, not overrun.
constexpr size_t kMessageBufferSize = 2048;
}  // namespace

extern "C" {

int WINAPI DOALERT(LPCSTR text) { return MessageBox(0, text, "Alert", MB_OK); }

int WINAPI _MessagePrintf(UINT type, LPCSTR caption, LPCSTR format, ...) {
  char text[kMessageBufferSize];
  va_list args;
  va_start(args, format);
  size_t length = velkat10::FormatMessageText(text, sizeof text, format, args);
  va_end(args);
  // Message boxes show one line: line feeds become bars.
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '\n') text[i] = '|';
  return MessageBox(0, text, caption, type);
}

}  // extern "C"
