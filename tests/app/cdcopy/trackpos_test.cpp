// The track position bar on its own: mapping, painting, head moves, clicks
// and keys, inside a plain parent window.
#include <gtest/gtest.h>

#include "cdcopy/cdcopy.h"
#include "cdcopy/trackpos.h"
#include "cdcopy_fixture.h"
#include "platform/gdi.h"
#include "platform/region.h"
#include "platform/user.h"
#include "platform/vkeys.h"
#include "settings/settings.h"

namespace {

using morvelo::test::CdCopyTest;
using morvelo::test::PlayRequest;

constexpr COLORREF kCyan = RGB(0, 255, 255), kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);

class TrackPosTest : public CdCopyTest {
 protected:
  void SetUp() override {
    CdCopyTest::SetUp();
    // The bar works from the settings alone. Play requests still reach the observer with no disc
    // in the drive, which the click test relies on.
    UseNoDisc();
    morvelo::test::RegisterPlainClass("CdBarParent");
    parent = CreateWindow("CdBarParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 100, 0, 0, morvelo::test::TestInstance(),
                          nullptr);
    // 500 pixels of bar between the two margins.
    bar = CreateWindow(kTrackPosClass, "", WS_CHILD | WS_VISIBLE, 20, 30, 508, 10, parent, 0,
                       morvelo::test::TestInstance(), nullptr);
    ASSERT_NE(bar, 0);
    // 1000 sectors over 500 pixels make two sectors a pixel, so bar position 100 is sector 1200.
    SetRange(1000, 2000, 1200, 1600);
  }

  // Writes straight into the settings, where the bar looks up its range. This repaints nothing, so
  // a test that checks pixels calls Repaint afterwards.
  void SetRange(LONG rangeStart, LONG rangeEnd, LONG start, LONG end) {
    settings.cdRangeStart = rangeStart;
    settings.cdRangeEnd = rangeEnd;
    settings.cdCopyStart = start;
    settings.cdCopyEnd = end;
  }

  void Repaint() {
    // With 1 in the word parameter the message asks for a full repaint; with 0 the long parameter
    // carries the head's sector.
    SendMessage(bar, TPM_POSITION, 1, 0);
    RunUntilIdle();
  }

  // Client point of the bar for a bar coordinate.
  POINT At(int barX) { return OnScreen(bar, barX + TRACKPOS_MARGIN, 5); }

  HWND parent = 0, bar = 0;
};

TEST_F(TrackPosTest, MapsSectorsAndClicks) {
  EXPECT_EQ(TrackPosSectorToX(1500, 1000, 2000, 500), 250);
  EXPECT_EQ(TrackPosSectorToX(1000, 1000, 2000, 500), 0);
  // (1999 - 1000) * 500 / 1000 is 499.5 and is cut to 499, so the last sector stays inside the
  // bar.
  EXPECT_EQ(TrackPosSectorToX(1999, 1000, 2000, 500), 499);
  // The way back is 1000 + x * 1000 / 500, so 499 gives 1998. Positions in the margins clamp to
  // the range's ends.
  struct Case {
    int x;
    LONG sector;
  } cases[] = {{100, 1200}, {0, 1000}, {499, 1998}, {500, 2000}, {-4, 1000}, {-1, 1000}, {503, 2000}};
  for (const auto& c : cases) EXPECT_EQ(TrackPosXToSector(c.x, 1000, 2000, 500), c.sector) << c.x;
  // A range the length of a whole long disc does not overflow.
  EXPECT_EQ(TrackPosSectorToX(300000, 0, 360000, 500), 416);
  EXPECT_EQ(TrackPosXToSector(250, 0, 360000, 500), 180000);
}

TEST_F(TrackPosTest, PaintsCopiedPartRedAndHeadLine) {
  // Client positions add the margin of 4: sector 1200 maps to 100 and is painted at 104. A start
  // before the range clamps to 4. An end beyond it stops the red at 503 rather than 504, so one
  // cyan pixel remains.
  struct Case {
    const char* name;
    LONG start, end;
    int x1, x2;  // client x of the red band's first and the second cyan band's first pixel
  } cases[] = {
      {"inside", 1200, 1600, 104, 304},
      {"start before the range", 500, 1500, 4, 254},
      {"end beyond the range", 1200, 5000, 104, 503},
  };
  for (const auto& c : cases) {
    SetRange(1000, 2000, c.start, c.end);
    // Puts the head line at client pixels 13 and 14, clear of the pixels sampled for the bands.
    trackPosHeadX = 10;
    Repaint();
    if (c.x1 > TRACKPOS_MARGIN) {
      EXPECT_EQ(ClientPixel(bar, c.x1 - 1, 5), kCyan) << c.name;
    }
    EXPECT_EQ(ClientPixel(bar, c.x1 + 20, 5), kRed) << c.name;
    EXPECT_EQ(ClientPixel(bar, c.x2 - 1, 5), kRed) << c.name;
    EXPECT_EQ(ClientPixel(bar, c.x2, 5), kCyan) << c.name;
    EXPECT_EQ(ClientPixel(bar, c.x2, 3), kCyan) << c.name;
    EXPECT_EQ(ClientPixel(bar, c.x2, 2), RGB(192, 192, 192)) << c.name << ": the panel above the bar";
    // The head line: 2 pixels wide from the top to the bar's bottom.
    for (int y : {0, 6}) {
      EXPECT_EQ(ClientPixel(bar, 13, y), kBlack) << c.name << " y " << y;
      EXPECT_EQ(ClientPixel(bar, 14, y), kBlack) << c.name << " y " << y;
    }
    EXPECT_NE(ClientPixel(bar, 15, 5), kBlack) << c.name;
    // The bar remembers the start as set, 500 in the second row, and not the clamped value it
    // drew.
    EXPECT_EQ(trackPosPaintedStart, c.start) << c.name;
  }
}

TEST_F(TrackPosTest, RangeWithoutLengthDrawsAnEmptyBarAndMapsNothing) {
  SetRange(1000, 1000, 1000, 1001);
  trackPosHeadX = 10;
  Repaint();
  // Pixel 13 would be black if the head line were drawn. A range of zero length gives no scale to
  // place it by.
  for (int x : {6, 13, 100, 300, 503}) EXPECT_EQ(ClientPixel(bar, x, 5), kCyan) << x;
  // With a track picked, the missing plays below are due to the empty range and not to the refusal
  // for want of a track.
  cdCurrentTrack = 2;
  SendMessage(bar, TPM_POSITION, 0, 1500);
  EXPECT_EQ(trackPosHeadX, 10);
  Click(At(100).x, At(100).y).Click(At(100).x, At(100).y, platform::MouseButton::Right);
  RunUntilIdle();
  EXPECT_TRUE(TakePlays().empty());
  EXPECT_EQ(settings.cdCopyStart, 1000);
}

TEST_F(TrackPosTest, HeadMovesInvalidateOnlyTwoStrips) {
  Repaint();
  trackPosHeadX = 0;
  SendMessage(bar, TPM_POSITION, 0, 1500);
  EXPECT_EQ(trackPosHeadX, 250);
  // GetUpdateRgn fills an existing region, so an empty one is made first. The new line covers
  // client pixels 253 and 254 and the old one 3 and 4; each strip is slightly wider than its line.
  const HRGN update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(bar, update, FALSE);
  EXPECT_TRUE(PtInRegion(update, 252, 5));
  EXPECT_TRUE(PtInRegion(update, 255, 9));
  EXPECT_TRUE(PtInRegion(update, 2, 0)) << "the old line's strip";
  EXPECT_FALSE(PtInRegion(update, 257, 5));
  EXPECT_FALSE(PtInRegion(update, 100, 5));
  EXPECT_FALSE(PtInRegion(update, 6, 5));
  DeleteObject(update);
  RunUntilIdle();

  // The same pixel again: nothing to draw.
  SendMessage(bar, TPM_POSITION, 0, 1501);
  RECT rect;
  // Sector 1501 maps to 250.5, cut to 250, where the line already stands.
  EXPECT_FALSE(GetUpdateRect(bar, &rect, FALSE));
  // A repaint request covers the whole bar.
  SendMessage(bar, TPM_POSITION, 1, 0);
  ASSERT_TRUE(GetUpdateRect(bar, &rect, FALSE));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, 508);
}

TEST_F(TrackPosTest, LeftClickPlaysToTheRangeEndOnceATrackWasPicked) {
  cdCurrentTrack = 0;
  Repaint();
  Click(At(100).x, At(100).y);
  RunUntilIdle();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Please select a track first");
  EXPECT_EQ(Boxes()[0].caption, "Input error");
  EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
  EXPECT_TRUE(TakePlays().empty());

  cdCurrentTrack = 2;
  stops = 0;
  Click(At(100).x, At(100).y);
  RunUntilIdle();
  // Position 100 is sector 1200, and playing runs to the range's end at 2000, past the copy's end
  // at 1600: 800 sectors.
  EXPECT_EQ(TakePlays(), (std::vector<PlayRequest>{{1200, 800}}));
  EXPECT_EQ(stops, 1);
  // In the left margin: from the range's start.
  Click(OnScreen(bar, 1, 5).x, OnScreen(bar, 1, 5).y);
  RunUntilIdle();
  EXPECT_EQ(TakePlays(), (std::vector<PlayRequest>{{1000, 1000}}));
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(TrackPosTest, RightClicksAndPageKeysMoveStartOrEnd) {
  Repaint();
  Click(At(100).x, At(100).y, platform::MouseButton::Right);
  RunUntilIdle();
  EXPECT_EQ(settings.cdCopyStart, 1200);
  EXPECT_EQ(settings.cdCopyEnd, 1600);
  // Page keys go to the window with the focus, so the click has to take it for the steps below to
  // work.
  EXPECT_EQ(GetFocus(), bar);

  KeyDown(VK_SHIFT).Click(At(400).x, At(400).y, platform::MouseButton::Right);
  RunUntilIdle();
  EXPECT_EQ(settings.cdCopyStart, 1200);
  EXPECT_EQ(settings.cdCopyEnd, 1800);

  // Each row starts from the result of the one before, so their order matters. Page Up adds a
  // sector per press and Page Down takes one away, from the end while Shift is held and otherwise
  // from the start: 1800 + 1 = 1801, then 1801 - 3 = 1798.
  struct Case {
    bool shift;
    UINT key;
    int times;
    LONG start, end;
  } cases[] = {
      {true, VK_PRIOR, 1, 1200, 1801},
      {true, VK_NEXT, 3, 1200, 1798},
      {false, VK_PRIOR, 2, 1202, 1798},
      {false, VK_NEXT, 1, 1201, 1798},
  };
  for (const auto& c : cases) {
    if (!c.shift) KeyUp(VK_SHIFT);
    for (int i = 0; i < c.times; ++i) Key(c.key);
    RunUntilIdle();
    EXPECT_EQ(settings.cdCopyStart, c.start) << c.key << " shift " << c.shift;
    EXPECT_EQ(settings.cdCopyEnd, c.end) << c.key << " shift " << c.shift;
  }
  EXPECT_TRUE(TakePlays().empty());
}

}  // namespace
