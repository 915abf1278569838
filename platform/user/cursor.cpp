// Cursor handles. The shown shape is the display's business; this keeps the
// current cursor so SetCursor can hand back the previous one.
#include "platform/user.h"

namespace {
HCURSOR currentCursor = 0;
}

HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (instance == 0 && id >= 32512 && id <= 32645) return static_cast<HCURSOR>(id);
  return 0;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  HCURSOR previous = currentCursor;
  currentCursor = cursor;
  return previous;
}
