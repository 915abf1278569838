// A program that links only the CD library still finds the CD driver: the
// library brings the driver stand-in with it.
#include <gtest/gtest.h>

#include "trakdisc/trakdisc.h"

namespace {

TEST(TrakdiscAloneTest, TheDriverComesWithTheLibrary) {
  WORD count = 0, first = 0;
  GETCDDRVLETTER(&count, &first);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(first, 3);
}

}  // namespace
