// Lookup in the table compiled from lookup.rc into this test program at
// build time: names in any case, numbers, "#n" names, types, loading and
// freeing, string tables.
#include <gtest/gtest.h>

#include <cstring>

#include "lookup_ids.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/resources.h"

namespace {

// The address of a function in this program stands for the module whose resources are searched.
HINSTANCE Self() { return platform::InstanceOf(reinterpret_cast<const void*>(&Self)); }

TEST(RcLookup, NamesNumbersAndTypesFindTheirResource) {
  const HINSTANCE self = Self();
  ASSERT_NE(self, 0);
  struct Case {
    LPCSTR name;
    LPCSTR type;
    bool found;
  };
  // MAKEINTRESOURCE(77) and "#77" mean the same number, while "77" is an ordinary text name. The
  // type has to match as well: SongNotes has the type "notes" and is not found as RT_RCDATA.
  const Case cases[] = {
      {"MainMenu", RT_MENU, true},
      {"MAINMENU", RT_MENU, true},
      {"mainmenu", RT_MENU, true},
      {"MainMenu", RT_DIALOG, false},
      {MAKEINTRESOURCE(IDD_NUMBERED), RT_DIALOG, true},
      {"#77", RT_DIALOG, true},
      {"#78", RT_DIALOG, false},
      {"77", RT_DIALOG, false},  // a name, not the number
      {"quoted name", RT_RCDATA, true},
      {"SongNotes", "notes", true},
      {"SongNotes", RT_RCDATA, false},
      {"Nothing", RT_MENU, false},
  };
  for (const Case& c : cases) {
    // A numeric name is a small integer held in a pointer, so it must be printed as a number and
    // not read as a string.
    SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<uintptr_t>(c.name)) : c.name);
    EXPECT_EQ(FindResource(self, c.name, c.type) != 0, c.found);
  }
  EXPECT_EQ(FindResource(self, "MainMenu", RT_MENU), FindResource(self, "MAINMENU", RT_MENU));
  EXPECT_EQ(FindResource(0, "MainMenu", RT_MENU), 0);
  EXPECT_EQ(FindResource(self, nullptr, RT_MENU), 0);

  const auto menu = platform::rc::ParseMenuTemplate(platform::rc::FindResourceData(self, "MainMenu", RT_MENU));
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->size(), 1u);
  // The script and the test take this id from the same header; at() throws if the popup came out
  // empty.
  EXPECT_EQ((*menu)[0].items.at(0).id, IDM_OPEN);
  const auto dialog = platform::rc::ParseDialogTemplate(platform::rc::FindResourceData(self, "#77", RT_DIALOG));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->caption, "Numbered");
}

TEST(RcLookup, LoadedResourcesAreSharedCopiesUntilTheLastFree) {
  const HINSTANCE self = Self();
  const HRSRC resource = FindResource(self, "Quoted Name", RT_RCDATA);
  ASSERT_NE(resource, 0);
  EXPECT_EQ(SizeofResource(self, resource), 8u);
  const HGLOBAL first = LoadResource(self, resource);
  ASSERT_NE(first, 0);
  // The second load returns the same handle but counts, so two frees are needed before the block
  // goes.
  EXPECT_EQ(LoadResource(self, resource), first);
  const auto* bytes = static_cast<const uint8_t*>(LockResource(first));
  ASSERT_NE(bytes, nullptr);
  const uint8_t expected[] = {'A', 'B', 0x34, 0x12, 0xBC, 0x9A, 0x78, 0x56};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
  UnlockResource(first);

  // FALSE means success for FreeResource; a nonzero result is the failure.
  EXPECT_EQ(FreeResource(first), FALSE);
  EXPECT_NE(LockResource(first), nullptr) << "one load is still out";
  UnlockResource(first);
  EXPECT_EQ(FreeResource(first), FALSE);
  EXPECT_EQ(LockResource(first), nullptr) << "the block is gone with the last free";
  EXPECT_NE(FreeResource(first), FALSE) << "freeing once more fails";

  EXPECT_EQ(LoadResource(self, 0), 0);
  EXPECT_EQ(SizeofResource(self, 0xFFF0), 0u);
}

TEST(RcLookup, LoadStringCopiesCutsAndMisses) {
  const HINSTANCE self = Self();
  char buffer[64];
  EXPECT_EQ(LoadString(self, IDS_HELLO, buffer, sizeof buffer), 12);
  EXPECT_STREQ(buffer, "Hello, world");
  // The size includes the terminator: 6 leaves room for five characters, and the returned length
  // is 5.
  EXPECT_EQ(LoadString(self, IDS_CUT, buffer, 6), 5);
  EXPECT_STREQ(buffer, "A str");
  // Strings are stored in blocks of 16 ids. 300 falls in block 19, while 1 to 4 share the first,
  // where 4 is an empty slot. 5000 belongs to a block that does not exist.
  EXPECT_EQ(LoadString(self, IDS_FAR, buffer, sizeof buffer), 16);
  EXPECT_STREQ(buffer, "in another block");
  EXPECT_EQ(LoadString(self, 3, buffer, sizeof buffer), 21);  // merged into the first block
  EXPECT_STREQ(buffer, "after the first table");
  // The old text proves that a miss writes an empty string and does not leave the buffer as it
  // was.
  std::strcpy(buffer, "stale");
  EXPECT_EQ(LoadString(self, 4, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(self, 5000, buffer, sizeof buffer), 0);
  // With a size of 0 there is no room even for the terminator.
  EXPECT_EQ(LoadString(self, IDS_HELLO, buffer, 0), 0);
}

}  // namespace
