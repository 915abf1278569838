// Drive, disc and track queries against the stand-in.
#include <gtest/gtest.h>

#include "cd_fixture.h"

namespace {

using morvelo::test::CdLibraryTest;

// The entries are packed: read their fields by value.
RedbookAddress Start(const TrackEntry& entry) { return entry.start; }
BYTE Control(const TrackEntry& entry) { return entry.control; }

class QueriesTest : public CdLibraryTest {
 protected:
  // Marks the entries with a pattern that the disc's data does not produce, so a test can tell an
  // untouched entry from a written one. The table is indexed by track number: 99 tracks at most on
  // a CD, the end entry behind them, and an unused entry 0.
  void Fill(TrackEntry (&table)[101]) {
    for (auto& entry : table) entry = {0xA5A5A5A5, 0x5A};
  }
};

TEST_F(QueriesTest, TrackTableOfAThreeTrackDisc) {
  TrackEntry table[101];
  Fill(table);
  DiscInfo info{};
  EXPECT_EQ(GETCDHEAD(table, &info), 1);
  EXPECT_EQ(info.firstTrack, 1);
  EXPECT_EQ(info.lastTrack, 3);
  EXPECT_EQ(REDBOOK2SECTOR(info.leadOut), 300);
  for (int t = 1; t <= 3; ++t) {
    // The table counts tracks from 1 while trackStarts counts from 0, hence t - 1.
    EXPECT_EQ(REDBOOK2SECTOR(Start(table[t])), disc.trackStarts[t - 1]) << t;
    EXPECT_EQ(Control(table[t]) & 0x4F, 0x01) << t;
  }
  // The end of the last track is the volume size as an address, which the
  // stand-in makes the lead-out; its control byte is left alone.
  EXPECT_EQ(REDBOOK2SECTOR(Start(table[4])), 300);
  EXPECT_EQ(Control(table[4]), 0x5A);
  EXPECT_EQ(Start(table[0]), 0xA5A5A5A5u);
  EXPECT_EQ(Start(table[5]), 0xA5A5A5A5u);
  EXPECT_TRUE(Boxes().empty());
  // Five IOCTL reads: one for the disc, one for each of the three tracks and one for the volume
  // size.
  EXPECT_EQ(Commands(), (std::vector<BYTE>{3, 3, 3, 3, 3}));
}

TEST_F(QueriesTest, TrackTableWithoutADiscThenWithOne) {
  platform::mscdex::SetSource({platform::mscdex::SourceKind::None, "", {}});
  TrackEntry table[101];
  Fill(table);
  DiscInfo info{};
  EXPECT_EQ(GETCDHEAD(table, &info), 0);
  EXPECT_EQ(GETCDHEAD(table, &info), 0);
  // The first failure shows the box and closes the latch, so the second call returns 0 without a
  // box.
  ASSERT_EQ(Boxes().size(), 1u) << "shown once for the run of failures";
  EXPECT_EQ(Boxes()[0].text, "Error occured:\n\rDrive not ready!\n");
  EXPECT_EQ(Start(table[1]), 0xA5A5A5A5u);

  UseDisc(disc);
  EXPECT_EQ(GETCDHEAD(table, &info), 1);
  EXPECT_EQ(info.lastTrack, 3);
  // The same table that stayed untouched during the failures is now filled.
  EXPECT_EQ(REDBOOK2SECTOR(Start(table[2])), 100);

  platform::mscdex::SetSource({platform::mscdex::SourceKind::None, "", {}});
  EXPECT_EQ(GETCDHEAD(table, &info), 0);
  EXPECT_EQ(Boxes().size(), 2u) << "a success in between opens the latch again";
}

TEST_F(QueriesTest, TrackTableIsLeftAloneWhenTheDiscQueryGetsNoMemory) {
  TrackEntry table[101];
  Fill(table);
  DiscInfo info{1, 30000, 0};  // not a valid table: the query must not walk it
  // Without DOS memory the request cannot be sent, so info still holds the caller's numbers. A
  // walk up to track 30000 would run far past the 101 entries.
  platform::dpmi::SetFreeBytes(0);
  EXPECT_EQ(GETCDHEAD(table, &info), 0);
  EXPECT_EQ(info.lastTrack, 30000);
  for (const auto& entry : table) ASSERT_EQ(Start(entry), 0xA5A5A5A5u);
}

TEST_F(QueriesTest, HeadPositionPlayAndStop) {
  LONG sector = -1;
  // In a DOS driver status bit 8 means done, bit 9 busy and bit 15 error. 0x0300 is therefore a
  // finished request with audio playing, and 0x0100 the same with the drive idle.
  EXPECT_EQ(PLAYCD(100, 75), 0x0300);
  now += 500;
  EXPECT_EQ(GETAUDIOHEADPOS(&sector), 0x0300);
  // The clock counts milliseconds and audio runs at 75 sectors a second: half a second is 37.5
  // sectors, cut to 37, and 100 + 37 = 137.
  EXPECT_EQ(sector, 137);
  now += 500;
  EXPECT_EQ(GETAUDIOHEADPOS(&sector), 0x0100) << "one second played, the play is over";
  // The position stays at the end of the range, 100 + 75, once the play is over.
  EXPECT_EQ(sector, 175);
  EXPECT_EQ(GET2AUDIOHEADPOS(&sector), 0x0100);
  EXPECT_EQ(sector, 175);

  EXPECT_EQ(PLAYCD(10, 750), 0x0300);
  now += 2000;
  // The play was to last 750 / 75 = 10 seconds, so this stop after two seconds interrupts it.
  EXPECT_EQ(STOPCD(), 0x0100);
  now += 2000;
  GETAUDIOHEADPOS(&sector);
  // 10 + 2 x 75 = 160: the two seconds after the stop do not move the head.
  EXPECT_EQ(sector, 160);

  platform::mscdex::SetSource({platform::mscdex::SourceKind::None, "", {}});
  EXPECT_EQ(GETAUDIOHEADPOS(&sector), 0x8102);
  EXPECT_EQ(sector, 2) << "the error code in place of the position";
  EXPECT_EQ(GET2AUDIOHEADPOS(&sector), 0x8102);
  // The two position calls differ on a device error: this one stores 0, the other the code 2 from
  // the low byte of 0x8102.
  EXPECT_EQ(sector, 0);
}

TEST_F(QueriesTest, DiscAndTrackQueriesReturnTheStatusAndTheBlock) {
  INT16 first = 0, last = 0, control = 0;
  DWORD lead = 0, start = 0, size = 0;
  EXPECT_EQ(GETAUDIODISKINFO(&first, &last, &lead), 0x0100);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(GETAUDIOTRACKINFO(3, &start, &control), 0x0100);
  EXPECT_EQ(REDBOOK2SECTOR(start), 220);
  EXPECT_EQ(control, 0x01);
  EXPECT_EQ(GETVOLSIZE(&size), 0x0100);
  // The lead-out at sector 300 plus the 150 frames that lie before sector 0.
  EXPECT_EQ(size, 450u);
  // The mask keeps the error bit and the code and drops the done and busy bits. Track 9 is not on
  // this disc, and code 8 is "Sector not found!".
  EXPECT_EQ(GETAUDIOTRACKINFO(9, &start, &control) & 0x80FF, 0x8008);
}

TEST_F(QueriesTest, DoorToggleAndTheCallsThatSendNothing) {
  EXPECT_EQ(OPENORCLOSEDOOR(), 1);
  EXPECT_EQ(OPENORCLOSEDOOR(), 0);
  EXPECT_EQ(OPENORCLOSEDOOR(), 1);
  // Command 13 opens the door and 14 closes it; the return value is 1 after an open and 0 after a
  // close.
  EXPECT_EQ(Commands(), (std::vector<BYTE>{13, 14, 13}));
  // A fourth call completes the second open and close pair, and the list is then cleared so that
  // the calls below start from an empty one.
  OPENORCLOSEDOOR();
  requests.clear();
  platform::mscdex::SetSource({platform::mscdex::SourceKind::None, "", {}});
  EXPECT_EQ(GETCDSTATUS(), 1);
  CLOSETRAY();
  OPENTRAY();
  // The status is reported as 1 even with no disc source, because none of these three calls asks
  // the driver.
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(WEP(0), 1);
}

}  // namespace
