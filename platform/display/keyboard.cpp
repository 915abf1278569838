/*
 * Translates between keys and characters, by arithmetic for letters and digits and by lookup for
 * the rest. The two directions do not cover the same set: punctuation keys give characters, but
 * the reverse search knows no punctuation and answers with key 0. Both are pure functions of their
 * arguments.
 */
#include "keyboard.h"

#include <string_view>

#include "platform/display.h"

namespace platform::display {
namespace {

struct Punctuation {
  UINT vk;
  char plain;
  char shifted;
};
constexpr Punctuation kPunctuation[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};
// Indexed by the digit, so it starts with the character on 0: Shift+2 reads index 2, '@'.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

}  // namespace

BYTE CharForKey(UINT vk, uint16_t held) {
  const bool shift = held & kHeldShift;
  // Ctrl with Alt is AltGr on many keyboards: neither control codes nor plain keys then.
  if ((held & kHeldControl) && (held & kHeldAlt)) return 0;
  // Comes before the plain letters, so Ctrl+C gives 'C' - 'A' + 1 = 3 and not 'c'. Alt alone falls
  // through and types the plain character.
  if (held & kHeldControl) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<BYTE>(vk - 'A' + 1);
    if (vk == VK_RETURN) return 0x0A;
    if (vk == VK_BACK) return 0x7F;
    if (vk == VK_ESCAPE) return 0x1B;
    return 0;
  }
  if (vk >= 'A' && vk <= 'Z') return static_cast<BYTE>(shift ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<BYTE>(shift ? kShiftedDigits[vk - '0'] : vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<BYTE>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  for (const auto& p : kPunctuation)
    if (p.vk == vk) return static_cast<BYTE>(shift ? p.shifted : p.plain);
  return 0;
}

KeyForChar KeyThatTypes(BYTE c) {
  // Letter keys carry the uppercase code, so 'a' and 'A' share key 'A' and differ only in Shift.
  if (c >= 'a' && c <= 'z') return {static_cast<UINT>(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {c, true};
  if (c >= '0' && c <= '9') return {c, false};
  switch (c) {
    case ' ': return {VK_SPACE, false};
    case '\r': return {VK_RETURN, false};
    case '\t': return {VK_TAB, false};
    case '\b': return {VK_BACK, false};
    default: return {};
  }
}

}  // namespace platform::display
