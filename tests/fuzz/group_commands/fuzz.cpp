// Execute strings of the program-group conversation: any text parses or is
// refused with a reason; a field that parses holds no control character
// and its brackets pair up, and every field quotes into a desktop entry
// value without a line break.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dde.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto commands = platform::dde::ParseGroupCommands(text, &error);
  if (!commands) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& command : *commands) {
    if (command.name.empty()) __builtin_trap();
    for (const std::string& field : command.args) {
      int depth = 0;
      for (unsigned char c : field) {
        if (c < 0x20 || c == 0x7F) __builtin_trap();
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0) __builtin_trap();
      }
      if (depth != 0) __builtin_trap();
      const std::string value = platform::dde::DesktopString(field);
      const std::string exec = platform::dde::DesktopExec({field});
      if (value.find('\n') != std::string::npos || exec.find('\n') != std::string::npos) __builtin_trap();
    }
  }
  return 0;
}
