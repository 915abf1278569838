#include <gtest/gtest.h>

#include <string>

#include "trakdisc/trakdisc.h"

namespace {

constexpr RedbookAddress Address(int minute, int second, int frame) {
  return static_cast<RedbookAddress>(minute * 65536 + second * 256 + frame);
}

TEST(RedBookTest, SectorsAndAddresses) {
  struct Case {
    LONG sector;
    RedbookAddress address;
    const char* text;
  };
  const Case cases[] = {
      {0, Address(0, 2, 0), " 0:02.00"},
      {-150, 0, " 0:00.00"},
      {75, Address(0, 3, 0), " 0:03.00"},
      {-1, Address(0, 1, 74), " 0:01.74"},
      {4350, 65536, " 1:00.00"},
      {73 * 4500 + 19 * 75 + 74 - 150, Address(73, 19, 74), "73:19.74"},
      {100 * 4500 - 150, Address(100, 0, 0), "100:00.00"},
      {300 * 4500 + 5 - 150, Address(300, 0, 5), "300:00.05"},  // minutes run into the top byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SECTOR2REDBOOK(c.sector), c.address) << c.sector;
    EXPECT_EQ(REDBOOK2SECTOR(c.address), c.sector) << c.sector;
    EXPECT_EQ(std::string(REDBOOK2STR(c.address)), c.text) << c.sector;
  }
}

TEST(RedBookTest, RoundTripFromTheStartOfTheDisc) {
  for (LONG sector = -150; sector < 80 * 4500; sector += 7)
    ASSERT_EQ(REDBOOK2SECTOR(SECTOR2REDBOOK(sector)), sector);
  // Below the disc's start the address is not valid and does not come back.
  EXPECT_EQ(SECTOR2REDBOOK(-151), 0xFFFFFFFFu);
  EXPECT_NE(REDBOOK2SECTOR(SECTOR2REDBOOK(-151)), -151);
}

TEST(RedBookTest, FieldsAreNotLimited) {
  // A second above 59 or a frame above 74 enters the sum as it is.
  EXPECT_EQ(REDBOOK2SECTOR(Address(0, 61, 80)), 61 * 75 + 80 - 150);
  EXPECT_EQ(std::string(REDBOOK2STR(Address(2, 61, 80))), " 2:61.80");
  // The minute is a signed 16-bit value.
  EXPECT_EQ(REDBOOK2SECTOR(0xFFFF0000u), -4500 - 150);
}

TEST(RedBookTest, TextBufferIsSharedByEveryCall) {
  LPSTR first = REDBOOK2STR(Address(1, 2, 3));
  const std::string kept = first;
  LPSTR second = REDBOOK2STR(Address(4, 5, 6));
  EXPECT_EQ(first, second);
  EXPECT_EQ(kept, " 1:02.03");
  EXPECT_EQ(std::string(second), " 4:05.06");
}

}  // namespace
