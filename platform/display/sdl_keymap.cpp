// SDL keys to virtual keys. Letters follow the keyboard layout (the key
// marked A gives 'A'); the digit row and the punctuation keys go by
// position, as the original system's keyboard drivers did.
#include "sdl_display.h"

namespace platform::display {
namespace {

// Matches on the keycode, which depends on the keyboard layout, unlike ScanPair below, which
// matches on the physical position.
struct KeyPair {
  SDL_Keycode sdl;
  UINT vk;
};

// Several SDL keys may share one virtual key: both Shift keys give VK_SHIFT and both Enter keys
// VK_RETURN, so the side is lost here. VirtualKeyOf searches from the top and takes the first
// match.
constexpr KeyPair kNamedKeys[] = {
    {SDLK_RETURN, VK_RETURN},       {SDLK_KP_ENTER, VK_RETURN},        {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, VK_BACK},      {SDLK_TAB, VK_TAB},                {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},        {SDLK_RSHIFT, VK_SHIFT},           {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},       {SDLK_LALT, VK_MENU},              {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},         {SDLK_CAPSLOCK, VK_CAPITAL},       {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},       {SDLK_END, VK_END},                {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},           {SDLK_UP, VK_UP},                  {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},           {SDLK_SELECT, VK_SELECT},          {SDLK_EXECUTE, VK_EXECUTE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT},         {SDLK_DELETE, VK_DELETE},
    {SDLK_HELP, VK_HELP},           {SDLK_CANCEL, VK_CANCEL},          {SDLK_CLEAR, VK_CLEAR},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},     {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},         {SDLK_KP_MINUS, VK_SUBTRACT},      {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_F1, VK_F1},   {SDLK_F2, VK_F2},   {SDLK_F3, VK_F3},   {SDLK_F4, VK_F4},   {SDLK_F5, VK_F5},
    {SDLK_F6, VK_F6},   {SDLK_F7, VK_F7},   {SDLK_F8, VK_F8},   {SDLK_F9, VK_F9},   {SDLK_F10, VK_F10},
    {SDLK_F11, VK_F11}, {SDLK_F12, VK_F12}, {SDLK_F13, VK_F13}, {SDLK_F14, VK_F14}, {SDLK_F15, VK_F15},
    {SDLK_F16, VK_F16},
};

struct ScanPair {
  SDL_Scancode sdl;
  UINT vk;
};

// Named after the US layout's positions, whatever the key types on the user's layout. The extra
// key beside Enter on ISO keyboards shares VK_OEM_5 with the backslash key.
constexpr ScanPair kPositionKeys[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},     {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},     {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},   {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},         {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},     {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
};

// Keypad keys with Num Lock off act as the cursor keys printed on them.
UINT KeypadKey(SDL_Keycode sym, bool numLock) {
  // Indexed by the digit on the key, so the order matters: entry 7 is VK_HOME and entry 0 is
  // VK_INSERT.
  static constexpr UINT kDigits[] = {VK_INSERT, VK_END, VK_DOWN, VK_NEXT, VK_LEFT,
                                     VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
  // SDL numbers keypad 1 to 9 in a row and puts 0 after 9, so 0 needs its own test. Keypad 7 gives
  // digit = 7, hence VK_NUMPAD0 + 7 with Num Lock on and VK_HOME with it off.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
    const int digit = static_cast<int>(sym - SDLK_KP_1) + 1;
    return numLock ? VK_NUMPAD0 + digit : kDigits[digit];
  }
  if (sym == SDLK_KP_0) return numLock ? VK_NUMPAD0 : kDigits[0];
  if (sym == SDLK_KP_PERIOD) return numLock ? VK_DECIMAL : VK_DELETE;
  // Zero sends VirtualKeyOf on to its tables, where keypad Enter and the arithmetic keys are
  // found.
  return 0;
}

}  // namespace

// The order of the tests decides which rule wins: letters by layout, digits by position, the
// keypad, named keys, punctuation by position, and last the letter positions.
UINT VirtualKeyOf(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  // Comes before the position tests so the layout wins. On Dvorak the key at the US semicolon
  // position types s and gives 'S'; kPositionKeys would have made it VK_OEM_1.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<UINT>('A' + (sym - SDLK_a));
  // The keycode will not do here: the French digit row types & and é unshifted, yet those keys
  // must still give '1' and '2'.
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
    return static_cast<UINT>('1' + (key.scancode - SDL_SCANCODE_1));
  // SDL's scancode for 0 follows the one for 9, so it falls outside the range above.
  if (key.scancode == SDL_SCANCODE_0) return '0';
  if (const UINT keypad = KeypadKey(sym, key.mod & KMOD_NUM)) return keypad;
  for (const auto& pair : kNamedKeys)
    if (pair.sdl == sym) return pair.vk;
  for (const auto& pair : kPositionKeys)
    if (pair.sdl == key.scancode) return pair.vk;
  // A letter key whose layout puts a non-ASCII letter on it still is that letter key.
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return static_cast<UINT>('A' + (key.scancode - SDL_SCANCODE_A));
  // TranslateKey queues nothing for a key that gives 0.
  return 0;
}

}  // namespace platform::display
