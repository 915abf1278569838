// Names of window messages for logs and test output, from the one table.
#include <cstdio>

#include "core/wm.h"
#include "platform/user_messages.h"

namespace platform {

std::string MessageName(UINT message) {
  switch (message) {
#define MORVELO_MESSAGE(name, value) \
  case value:                        \
    return #name;
#include "platform/user_msgtable.h"
#undef MORVELO_MESSAGE
    default:
      break;
  }
  if (message >= 0xC000) {
    std::string name = user::RegisteredMessageName(message);
    if (!name.empty()) return name;
  }
  char text[16];
  if (message > WM_USER && message < 0x8000)
    std::snprintf(text, sizeof text, "WM_USER+%u", static_cast<unsigned>(message - WM_USER));
  else
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(message));
  return text;
}

}  // namespace platform
