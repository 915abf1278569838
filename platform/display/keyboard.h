// What a key types, on a US keyboard: the headless script types with it,
// and the host window uses it for the characters its text input never sends
// (Return, Tab, Backspace, Escape, Ctrl+letter, Alt+key).
#pragma once

#include <cstdint>

#include "platform/windef.h"

namespace platform::display {

// The Windows-1252 character the key types with the kHeld* bits given, or 0.
BYTE CharForKey(UINT vk, uint16_t held);

struct KeyForChar {
  UINT vk = 0;  // 0: no key types this character
  bool shift = false;
};
// The key that types `c` (letters, digits, space, Return, Tab, Backspace).
KeyForChar KeyThatTypes(BYTE c);

}  // namespace platform::display
