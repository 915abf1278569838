// Windows-1252 to and from UTF-8, the characters keys type, and the
// virtual-key name table.
#include <gtest/gtest.h>

#include "charset.h"
#include "keyboard.h"
#include "platform/display.h"

namespace {

using platform::display::CharForKey;
using platform::display::Cp1252ToUtf8;
using platform::display::Utf8ToCp1252;

// One text in both encodings. Where a conversion loses characters, cp1252 is only the expected
// result and cannot be turned back into utf8.
struct CharsetCase {
  std::string cp1252;
  std::string utf8;
};

TEST(Charset, ConvertsBothWays) {
  const CharsetCase cases[] = {
      {"Morvelo 1.0", "Morvelo 1.0"},
      {"caf\xE9 \xFC\xDF", "caf\xC3\xA9 \xC3\xBC\xC3\x9F"},         // Latin-1 letters
      {"\x80 \x93x\x94 \x85", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\xA6"},  // euro, quotes, ellipsis
      {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},                             // S caron, Y diaeresis
      {"\x81", "\xC2\x81"},                                          // unused code: its C1 control
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
  // Covers every byte except 0, including the codes that Windows-1252 leaves unused; each must
  // survive the trip through UTF-8 and come back as the same single byte.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Charset, DropsWhatItCannotHoldAndMalformedBytes) {
  // The literals are split before the final b because a hex escape takes in every hex digit that
  // follows, and b is one. In each case the bad sequence disappears while the letters around it
  // stay.
  const CharsetCase cases[] = {
      {"ab", "a\xE2\x84\xA6" "b"},          // Ohm sign: not in the set
      {"ab", "a\xF0\x9F\x8E\xB5" "b"},      // a musical note emoji
      {"ab", "a\xC0\xAF" "b"},              // overlong slash
      {"ab", "a\x80" "b"},                  // stray continuation byte
      {"ab", "a\xE2\x82" "b"},              // cut-off sequence
      {"a", "a\xC3"},                       // cut off at the end
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

TEST(Keys, CharactersTypedByKeys) {
  using platform::kHeldAlt;
  using platform::kHeldControl;
  using platform::kHeldShift;
  struct Case {
    UINT vk;
    uint16_t held;
    // 0 means that the key types no character.
    int typed;
  };
  // Shift+7 giving & and Shift+VK_OEM_2 giving ? follow the US layout. Control with a letter gives
  // its place in the alphabet, C = 3 and Z = 26, while Control turns Return from 0x0D into 0x0A.
  const Case cases[] = {
      {'A', 0, 'a'},           {'A', kHeldShift, 'A'},      {'7', 0, '7'},
      {'7', kHeldShift, '&'},  {VK_SPACE, 0, ' '},          {VK_RETURN, 0, 0x0D},
      {VK_TAB, 0, 0x09},       {VK_BACK, 0, 0x08},          {VK_ESCAPE, 0, 0x1B},
      {'C', kHeldControl, 3},  {'Z', kHeldControl, 26},     {VK_RETURN, kHeldControl, 0x0A},
      {'F', kHeldAlt, 'f'},    {'Q', kHeldControl | kHeldAlt, 0},  // AltGr: the host's text decides
      {VK_NUMPAD4, 0, '4'},    {VK_OEM_2, kHeldShift, '?'}, {VK_F1, 0, 0},
      {VK_LEFT, 0, 0},         {VK_SHIFT, kHeldShift, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharForKey(c.vk, c.held), c.typed) << platform::VirtualKeyNameOf(c.vk) << " held " << c.held;
}

TEST(Keys, NamesAndCodesAgree) {
  EXPECT_EQ(VK_PRIOR, 0x21);
  EXPECT_EQ(VK_F12, 0x7B);
  EXPECT_EQ(platform::VirtualKeyNameOf(VK_NEXT), "VK_NEXT");
  EXPECT_EQ(platform::VirtualKeyNameOf('Q'), "Q");
  EXPECT_EQ(platform::VirtualKeyNameOf('4'), "4");
  EXPECT_EQ(platform::VirtualKeyNameOf(0xFF), "");
  // Lookup by name ignores case, and 0 is the answer for a name that is not known.
  EXPECT_EQ(platform::VirtualKeyFromName("vk_f6"), VK_F6);
  EXPECT_EQ(platform::VirtualKeyFromName("x"), 'X');
  EXPECT_EQ(platform::VirtualKeyFromName("VK_NOPE"), 0);
  EXPECT_EQ(platform::VirtualKeyFromName("?"), 0);
  // Going both ways for each entry also keeps the table free of duplicates: if two names shared a
  // code, VirtualKeyNameOf could return only one of them and the other entry would fail.
  for (const auto& entry : platform::kVirtualKeyNames) {
    EXPECT_EQ(platform::VirtualKeyFromName(entry.name), entry.code) << entry.name;
    EXPECT_EQ(platform::VirtualKeyNameOf(entry.code), entry.name);
  }
}

}  // namespace
