// What the editor takes as a control identifier in its style dialogs.
#include "identifiers.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of texts through dlgedit::IdFromText, with a map of header names and a control that
// carries id 44 under a name the map lacks, and checks the verdict, the 16-bit id and the name
// handed back.
TEST(Identifiers, NumbersHeaderNamesAndTheControlsOwnName) {
  // The two large values part ways: 0xFFFFFFFF, -1 in 32 bits, is accepted as 0xFFFF, while 70000
  // does not fit 16 bits and is refused.
  const std::map<std::string, uint32_t> names{{"IDC_PLAY", 301}, {"IDC_NONE", 0xFFFFFFFF}, {"IDC_HUGE", 70000}};
  rc::DialogControlSource current;
  current.id = 44;
  current.idName = "IDC_LOCAL";  // defined by the script itself
  const struct {
    const char* text;
    bool taken;
    uint16_t id;
    const char* name;
  } cases[] = {
      {"IDC_PLAY", true, 301, "IDC_PLAY"}, {"  IDC_PLAY ", true, 301, "IDC_PLAY"}, {"IDC_NONE", true, 0xFFFF, "IDC_NONE"},
      {"IDC_LOCAL", true, 44, "IDC_LOCAL"}, {"120", true, 120, ""},             {"0x7F", true, 127, ""},
      {"-1", true, 0xFFFF, ""},             {"0", true, 0, ""},                 {"65535", true, 65535, ""},
      {"65536", false, 0, ""},              {"IDC_HUGE", false, 0, ""},         {"IDC_PLAYS", false, 0, ""},
      {"12abc", false, 0, ""},              {"", false, 0, ""},                 {"99999999999999999999", false, 0, ""},
  };
  for (const auto& c : cases) {
    // No row expects 7 or "x", so a call that returns true without setting both outputs fails
    // below.
    uint16_t id = 7;
    std::string name = "x";
    EXPECT_EQ(dlgedit::IdFromText(names, &current, c.text, id, name), c.taken) << c.text;
    if (!c.taken) continue;
    EXPECT_EQ(id, c.id) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
  }
  uint16_t id = 0;
  std::string name;
  EXPECT_FALSE(dlgedit::IdFromText(names, nullptr, "IDC_LOCAL", id, name)) << "only the control's own name";
}

}  // namespace
