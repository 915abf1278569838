/*
 * Checks the library's message boxes through the entries recorded in Boxes(): each test makes one
 * call and inspects the single box it left, and an answer queued beforehand comes back as the
 * call's result.
 */
#include <gtest/gtest.h>

#include "morvelo/test_support.h"
#include "velkat10/velkat10.h"

namespace {

class LibraryMessages : public morvelo::test::TempRoot {};

TEST_F(LibraryMessages, FormattedBoxShowsOneLineWithBars) {
  boxes->QueueAnswer(IDCANCEL);
  // Each newline comes out as a bar, so the trailing one leaves a bar at the end.
  EXPECT_EQ(_MessagePrintf(MB_OKCANCEL | MB_ICONHAND, "Caption", "line %d\nline %s\n", 1, "two"), IDCANCEL);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].owner, 0);
  EXPECT_EQ(Boxes()[0].text, "line 1|line two|");
  EXPECT_EQ(Boxes()[0].caption, "Caption");
  EXPECT_EQ(Boxes()[0].type, MB_OKCANCEL | MB_ICONHAND);
}

TEST_F(LibraryMessages, UnsupportedConversionShowsTheTextBeforeIt) {
  _MessagePrintf(MB_OK, "C", "value %5.1f here", 2.5);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "value ");
}

TEST_F(LibraryMessages, AlertIsAnOwnerlessOkBox) {
  EXPECT_EQ(DOALERT("Disk full"), IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Disk full");
  EXPECT_EQ(Boxes()[0].caption, "Alert");
  EXPECT_EQ(Boxes()[0].type, MB_OK);
}

}  // namespace
