// The CD copy dialog from its template on the simulated drive: the track
// list, picks, typed times, refreshes, audition, the position text and a
// copy to a file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cdcopy/cdcopy.h"
#include "cdcopy/trackpos.h"
#include "cdcopy_fixture.h"
#include "morvelo/progress_recorder.h"
#include "platform/dpmi.h"
#include "platform/user.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "settings/settings.h"
#include "velkat10/progress.h"

namespace {

using morvelo::test::CdCopyTest;
using morvelo::test::PlayRequest;

// Kept at file scope because AnswerSavePath is a plain callback with no way to receive the test's
// own data.
std::string savePath;
int AnswerSavePath(HWND, LPSTR path) {
  std::strcpy(path, savePath.c_str());
  return 1;
}

// Runs the dialog modeless, so a test can send it messages and read its controls between steps.
// Setup goes base first, which saves the settings record before the copy format is overwritten;
// teardown goes the other way, closing the dialog while the drive's clock and observer are still
// attached.
class DumpDialogTest : public CdCopyTest {
 protected:
  void SetUp() override {
    CdCopyTest::SetUp();
    settings.cdCopyBits = 8;
    settings.cdCopyRate = 22050;
    settings.cdCopyChannelMode = Mono;
    previousProgress_ = velkat10::SetProgressReporter(std::make_shared<morvelo::test::ProgressRecorder>());
  }
  void TearDown() override {
    // A test may have closed the dialog itself, so the handle is checked before it is destroyed.
    if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
    velkat10::SetProgressReporter(previousProgress_);
    CdCopyTest::TearDown();
  }

  void Open() {
    dialog = CreateDialog(morvelo::test::TestInstance(), "CdDumpDlg", 0, DUMPDLGPROC);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    RunUntilIdle();
  }
  std::string Text(int id) {
    char text[128] = "";
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
  }
  std::vector<std::string> Items(int id) {
    std::vector<std::string> items;
    const HWND list = GetDlgItem(dialog, id);
    const int count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = "";
      SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  int Selection(int id) { return static_cast<int>(SendMessage(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0)); }
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's pick would cause
  // is sent by hand. The long parameter packs the list's handle in the low word and the
  // notification code in the high word.
  void Pick(int id, int index) {
    const HWND list = GetDlgItem(dialog, id);
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(list, CBN_SELCHANGE));
    RunUntilIdle();
  }
  void Press(int id) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(GetDlgItem(dialog, id), BN_CLICKED));
    RunUntilIdle();
  }
  // Unlike Pick, this sends no notification: changing an edit control's text raises EN_CHANGE by
  // itself, and the dialog reacts to that.
  void Edit(int id, const char* text) {
    SetWindowText(GetDlgItem(dialog, id), text);
    RunUntilIdle();
  }

  HWND dialog = 0;

 private:
  std::shared_ptr<velkat10::ProgressReporter> previousProgress_;
};

TEST_F(DumpDialogTest, WindowsOverItLeaveNoTrace) {
  UseThreeTrackDisc();
  Open();
  SendDlgItemMessage(dialog, IDC_CD_TRACKS, CB_SETCURSEL, 1, 0);
  SendMessage(dialog, WM_COMMAND, IDC_CD_TRACKS, MAKELONG(GetDlgItem(dialog, IDC_CD_TRACKS), CBN_SELCHANGE));
  RunFor(300);  // the position text shows the head from the first tick on
  ExpectCoveringWindowsLeaveNoTrace(dialog, GetDlgItem(dialog, IDC_CD_TRACKS));
  ExpectCoveringWindowsLeaveNoTrace(dialog, GetDlgItem(dialog, IDC_CD_CHANNEL));
}

TEST_F(DumpDialogTest, OpensOnAThreeTrackDiscWithTheTrackList) {
  UseThreeTrackDisc();
  Open();
  // Displayed starts include the 150 frames that precede sector 0. Track 2 starts at sector 100,
  // so 250 frames give 0:03.25; its 120 sectors last 1 second and 45 frames. Lengths get no such
  // offset.
  EXPECT_EQ(Items(IDC_CD_TRACKS), (std::vector<std::string>{" 1    0:02.00    0:01.25", " 2    0:03.25    0:01.45",
                                                            " 3    0:04.70    0:01.05"}));
  EXPECT_EQ(Selection(IDC_CD_TRACKS), -1);
  // With no track picked the copy runs from disc time 0:00.00, which is sector -150, to sector 0.
  // The bar's range ends one sector later than the copy, hence 1.
  EXPECT_EQ(settings.cdCopyStart, -150);
  EXPECT_EQ(settings.cdCopyEnd, 0);
  EXPECT_EQ(settings.cdRangeStart, -150);
  EXPECT_EQ(settings.cdRangeEnd, 1);
  EXPECT_EQ(Text(IDC_CD_START), "   0:00.00");
  EXPECT_EQ(Text(IDC_CD_END), "   0:02.00");
  EXPECT_EQ(Text(IDC_CD_TOTAL), " 0:02.00");
  // 150 sectors of 2352 bytes are 352800 bytes. Half the rate, half the channels and half the
  // sample width leave an eighth, 44100 bytes, shown as 44.
  EXPECT_EQ(Text(IDC_CD_SIZE), "44 kb");
  EXPECT_EQ(Items(IDC_CD_BITS), (std::vector<std::string>{"8 bit", "16 bit"}));
  EXPECT_EQ(Items(IDC_CD_RATE), (std::vector<std::string>{"11025 Hz", "22050 Hz", "44100 Hz"}));
  EXPECT_EQ(Items(IDC_CD_CHANNEL), (std::vector<std::string>{"Mono", "Mono Phase", "Left", "Right", "Stereo"}));
  EXPECT_EQ(Selection(IDC_CD_BITS), 0);
  EXPECT_EQ(Selection(IDC_CD_RATE), 1);
  EXPECT_EQ(Selection(IDC_CD_CHANNEL), 0);
  EXPECT_EQ(Text(IDC_CD_POSITION), "0:00.00") << "the template's text until the first tick";
  ASSERT_NE(trackPosWindow, 0);
  EXPECT_EQ(GetParent(trackPosWindow), dialog);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DumpDialogTest, StoredFormatsWithoutAnItemSelectTheNearest) {
  UseThreeTrackDisc();
  settings.cdCopyBits = 13;
  settings.cdCopyRate = 30000;
  settings.cdCopyChannelMode = 9;
  Open();
  // 13 bits is closer to 16 than to 8, and 30000 Hz is closer to 22050 than to 44100. A channel
  // mode past the end of the list takes the last entry. The checks below show that the settings
  // are corrected too, not just the lists.
  EXPECT_EQ(Selection(IDC_CD_BITS), 1);
  EXPECT_EQ(Selection(IDC_CD_RATE), 1);
  EXPECT_EQ(Selection(IDC_CD_CHANNEL), 4);
  EXPECT_EQ(settings.cdCopyBits, 16);
  EXPECT_EQ(settings.cdCopyRate, 22050u);
  EXPECT_EQ(settings.cdCopyChannelMode, Stereo);
}

TEST_F(DumpDialogTest, PickingATrackSetsStartEndRangeTotalAndSize) {
  // Disc times 5:10.20 and 9:00.00 turned into sectors: minutes and seconds at 75 frames a second,
  // less 150. They come to 23120 and 40350, so track 2 is 17230 sectors long, or 3:49.55.
  const LONG track2 = (5 * 60 + 10) * 75 + 20 - 150, track3 = 9 * 60 * 75 - 150;
  UseSilentDisc({0, track2, track3}, track3 + 750);
  settings.cdCopyBits = 16;
  settings.cdCopyRate = 44100;
  settings.cdCopyChannelMode = Stereo;
  Open();
  Pick(IDC_CD_TRACKS, 1);
  EXPECT_EQ(cdCurrentTrack, 2);
  EXPECT_EQ(settings.cdCopyStart, track2);
  EXPECT_EQ(settings.cdCopyEnd, track3);
  EXPECT_EQ(settings.cdRangeStart, track2);
  EXPECT_EQ(settings.cdRangeEnd, track3 + 1);
  EXPECT_EQ(Text(IDC_CD_START), "   5:10.20");
  EXPECT_EQ(Text(IDC_CD_END), "   9:00.00");
  EXPECT_EQ(Text(IDC_CD_TOTAL), " 3:49.55");
  // 17230 frames of 2352 bytes, 16-bit stereo at 44100 Hz as they are.
  EXPECT_EQ(Text(IDC_CD_SIZE), std::to_string(17230LL * 2352 / 1000) + " kb");

  // Typed times: clamped frames are rewritten, a valid time is kept.
  Edit(IDC_CD_START, "3:25.80");
  EXPECT_EQ(Text(IDC_CD_START), "   3:25.74");
  EXPECT_EQ(settings.cdCopyStart, 3 * 4500 + 25 * 75 + 74 - 150);
  Edit(IDC_CD_START, "1:00.00");
  EXPECT_EQ(settings.cdCopyStart, 4350);
  EXPECT_EQ(Text(IDC_CD_START), "1:00.00");

  // An end typed before the start is moved past it at once and shown so by
  // the next full refresh.
  Edit(IDC_CD_END, "0:30.00");
  // 0:30.00 is sector 2100, before the start at 4350, so the end becomes start + 1. The typed text
  // stays as it is, so that the user's typing is not overwritten in the middle of an entry.
  EXPECT_EQ(settings.cdCopyEnd, 4351);
  EXPECT_EQ(Text(IDC_CD_END), "0:30.00");
  EXPECT_EQ(Text(IDC_CD_TOTAL), " 0:00.01");
  // Picking a format refreshes all the fields, and now the end shows the corrected 4351 as
  // 1:00.01.
  Pick(IDC_CD_BITS, 0);
  EXPECT_EQ(Text(IDC_CD_END), "   1:00.01");
  EXPECT_EQ(settings.cdCopyBits, 8);
}

TEST_F(DumpDialogTest, TypedTimesReadThreeNumbersAndClampEach) {
  // Characters other than digits only separate the numbers, and missing numbers count as zero:
  // "12" is twelve minutes and "a1b2c3" is 1:02.03. Seconds stop at 59 and frames at 74, so
  // "3:25.80" gives 13500 + 1875 + 74 - 150 = 15299. 99999 becomes -31073 in 16 bits and is
  // clamped to zero minutes.
  struct Case {
    const char* text;
    LONG sector;
    bool clamped;
  } cases[] = {
      {"1:00.00", 4350, false},     {"3:25.80", 15299, true},  {"2:75.10", 2 * 4500 + 59 * 75 + 10 - 150, true},
      {"12", 12 * 4500 - 150, false}, {"0:05", 5 * 75 - 150, false}, {"", -150, false},
      {"a1b2c3", 4500 + 150 + 3 - 150, false}, {"99999:0.0", -150, true},  // wraps negative in 16 bits
      {"120:00.00", 120 * 4500 - 150, false},
  };
  for (const auto& c : cases) {
    // Reset for each row, so a flag left by an earlier row cannot satisfy this one.
    BOOL clamped = FALSE;
    EXPECT_EQ(TypedDiscTime(c.text, &clamped), c.sector) << c.text;
    EXPECT_EQ(clamped != FALSE, c.clamped) << c.text;
  }
}

TEST_F(DumpDialogTest, CopySizeInThousandsOfBytes) {
  // 100 sectors are 235200 bytes; 8 bits, a quarter of the rate and one channel leave a sixteenth,
  // 14700, which gives 14. Fractions are cut toward zero, also below it: -75 sectors are -176400
  // bytes and give -176, not -177.
  struct Case {
    LONG sectors;
    INT16 bits;
    DWORD rate;
    INT16 mode;
    LONG kb;
  } cases[] = {
      {100, 8, 11025, Mono, 14},          {100, 16, 22050, Left, 58},
      {17230, 16, 44100, Stereo, 40524},  {1000, 8, 48000, Mono, 0},  // another rate keeps the factor
      {333000, 16, 44100, Stereo, 783216},                             // 74 minutes: past 2^31 before dividing
      {-75, 16, 44100, Stereo, -176},
  };
  for (const auto& c : cases) EXPECT_EQ(CopySizeKb(c.sectors, c.bits, c.rate, c.mode), c.kb) << c.sectors;
}

TEST_F(DumpDialogTest, AuditionSendsTheRangesToTheDrive) {
  UseThreeTrackDisc();
  Open();
  Pick(IDC_CD_TRACKS, 1);
  // Throws away requests made up to here, so the comparisons below see only what the buttons send.
  TakePlays();
  // Track 2 covers sectors 100 to 220. Play start takes the first 75 sectors, one second, and play
  // end the last 75, from 220 - 75 = 145. Range and track coincide because the pick set the copy
  // to the whole track.
  struct Case {
    int id;
    PlayRequest play;
  } cases[] = {
      {IDC_CD_PLAY_START, {100, 75}},
      {IDC_CD_PLAY_END, {145, 75}},
      {IDC_CD_PLAY_RANGE, {100, 120}},
      {IDC_CD_PLAY_TRACK, {100, 120}},
  };
  for (const auto& c : cases) {
    // The observer only ever adds to the counter, so it is zeroed before each button to show one
    // STOP per press.
    stops = 0;
    Press(c.id);
    EXPECT_EQ(TakePlays(), (std::vector<PlayRequest>{c.play})) << c.id;
    EXPECT_EQ(stops, 1) << c.id;
  }
  stops = 0;
  Press(IDC_CD_STOP);
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(TakePlays().empty());
}

TEST_F(DumpDialogTest, FixStartAndEndFromTheMovingHead) {
  UseThreeTrackDisc();
  Open();
  Pick(IDC_CD_TRACKS, 1);
  Press(IDC_CD_PLAY_TRACK);
  // The head moves 75 sectors a second on the virtual clock, so 400 ms carry it about 30 sectors
  // on from 100. The 600 ms further down add about 45, which leaves room for the end to lie more
  // than 30 past the start.
  RunFor(400);
  LONG head = 0;
  GETAUDIOHEADPOS(&head);
  EXPECT_GT(head, 120);
  Press(IDC_CD_FIX_START);
  EXPECT_EQ(settings.cdCopyStart, head);
  char expected[32];
  DiscTimeText(head, expected);
  EXPECT_EQ(Text(IDC_CD_START), expected);
  RunFor(600);
  GETAUDIOHEADPOS(&head);
  Press(IDC_CD_FIX_END);
  EXPECT_EQ(settings.cdCopyEnd, head);
  EXPECT_GT(settings.cdCopyEnd, settings.cdCopyStart + 30);
  // The position text and the bar's line follow the head.
  RunFor(100);
  GETAUDIOHEADPOS(&head);
  DiscTimeText(head, expected);
  EXPECT_EQ(Text(IDC_CD_POSITION), expected);
  RECT bar;
  GetClientRect(trackPosWindow, &bar);
  // The bar spans the picked track plus one sector, 100 to 221, and the drawable width leaves out
  // a margin on both sides.
  EXPECT_EQ(trackPosHeadX, TrackPosSectorToX(head, 100, 221, bar.right - 2 * TRACKPOS_MARGIN));
}

TEST_F(DumpDialogTest, NoDiscShowsErr2TenTimesASecondAndAnEmptyList) {
  UseNoDisc();
  Open();
  EXPECT_TRUE(Items(IDC_CD_TRACKS).empty());
  // With no track list to take an end from, the copy keeps its smallest length, one sector.
  EXPECT_EQ(settings.cdCopyEnd, settings.cdCopyStart + 1);
  RunFor(100);
  EXPECT_EQ(Text(IDC_CD_POSITION), "Err:2");
  // Overwriting the text shows that the next tick writes it again even though the error has not
  // changed.
  SetWindowText(GetDlgItem(dialog, IDC_CD_POSITION), "x");
  RunFor(100);
  EXPECT_EQ(Text(IDC_CD_POSITION), "Err:2");
  Press(IDC_CD_PLAY_TRACK);
  EXPECT_TRUE(TakePlays().empty()) << "no track to play";
}

TEST_F(DumpDialogTest, PositionQueryThatCannotRunShowsNoPosition) {
  UseThreeTrackDisc();
  Open();
  RunFor(100);
  // The idle head stands at sector 0, which is disc time 0:02.00.
  EXPECT_EQ(Text(IDC_CD_POSITION), "   0:02.00");
  // With no free DPMI memory the position query fails before it reaches the drive. The dialog then
  // shows dashes, unlike the error number it shows for a missing disc.
  platform::dpmi::SetFreeBytes(0);
  RunFor(100);
  platform::dpmi::SetFreeBytes(platform::dpmi::kDefaultFree);
  EXPECT_EQ(Text(IDC_CD_POSITION), "--:--.--");
}

TEST_F(DumpDialogTest, SaveWritesA16BitFileAndTheBitsComeBackFromTheSettingsFile) {
  UseThreeTrackDisc();
  savePath = Path("COPY.WAV");
  cdAskSaveFileName = AnswerSavePath;
  Open();
  Pick(IDC_CD_TRACKS, 0);
  Pick(IDC_CD_BITS, 1);
  TakePlays();
  Press(IDC_CD_SAVE);
  EXPECT_EQ(TakePlays(), (std::vector<PlayRequest>{{0, 2}})) << "two sectors from start, then the copy";
  EXPECT_EQ(std::string(settings.currentFilePath), savePath);
  const auto bytes = morvelo::test::ReadFileBytes(savePath);
  ASSERT_GE(bytes.size(), 44u);
  // Offsets in the 44-byte WAV header: 34 is the sample width and 22, checked below, the channel
  // count.
  EXPECT_EQ(bytes[34], 16);
  // 100 sectors at 22050 Hz mono, 16-bit: 588 bytes each; the extraction
  // writes whole blocks, so up to 24 sectors more.
  EXPECT_GE(bytes.size(), 44u + 100 * 588);
  EXPECT_LE(bytes.size(), 44u + 124 * 588);
  EXPECT_EQ(bytes[22], 1) << "mono";
  EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays open";

  Press(IDCANCEL);
  // The value in memory is spoiled on purpose, so the 16 read back can only come from the settings
  // file.
  settings.cdCopyBits = 8;
  ReadSettings();
  EXPECT_EQ(settings.cdCopyBits, 16);
  Open();
  EXPECT_EQ(Selection(IDC_CD_BITS), 1);
}

}  // namespace

namespace {

TEST_F(DumpDialogTest, FramesAndBarDuringAuditionWhereTheTemplatePutsThem) {
  UseThreeTrackDisc();
  Open();
  Pick(IDC_CD_TRACKS, 1);
  Press(IDC_CD_PLAY_TRACK);
  RunFor(700);
  struct Frame {
    // Rectangles in dialog units, which MapDialogRect turns into pixels for the dialog's font.
    RECT units;
  } frames[] = {{{5, 35, 118, 100}}, {{170, 125, 265, 165}}, {{5, 125, 165, 165}}};
  for (const auto& f : frames) {
    RECT r = f.units;
    MapDialogRect(dialog, &r);
    // Labels of the template cover parts of the top and left edges.
    const int midY = (r.top + r.bottom) / 2;
    // Right and bottom are exclusive: the frame's last row and column lie one pixel inside them,
    // and the column at r.right must already be free of the line.
    EXPECT_EQ(ClientPixel(dialog, r.left + 2, r.bottom - 1), RGB(0, 0, 0)) << f.units.left << "," << f.units.top;
    EXPECT_EQ(ClientPixel(dialog, r.right - 1, midY), RGB(0, 0, 0)) << f.units.left << "," << f.units.top;
    EXPECT_NE(ClientPixel(dialog, r.right, midY), RGB(0, 0, 0)) << f.units.left << "," << f.units.top;
  }
  // Track 2 fills the bar: red from its left end; the head line inside.
  RECT bar;
  GetClientRect(trackPosWindow, &bar);
  EXPECT_EQ(ClientPixel(trackPosWindow, TRACKPOS_MARGIN + 1, bar.bottom / 2), RGB(255, 0, 0));
  EXPECT_GT(trackPosHeadX, 0);
  EXPECT_EQ(ClientPixel(trackPosWindow, trackPosHeadX + TRACKPOS_MARGIN, bar.bottom / 2), RGB(0, 0, 0));
  EXPECT_NE(Text(IDC_CD_POSITION), "0:00.00");
  Snapshot("cdcopy_audition.png");
}

}  // namespace

namespace {

TEST_F(DumpDialogTest, TrackListIsReadAgainEveryEightSeconds) {
  UseThreeTrackDisc();
  Open();
  Pick(IDC_CD_TRACKS, 2);
  // The disc is swapped under the open dialog and nothing tells it so; only its timer can notice.
  UseSilentDisc({0, 750}, 1500);
  // Stops just short of eight seconds, when the old three tracks must still be listed. The 300 ms
  // below cross the mark.
  RunFor(7850);
  EXPECT_EQ(Items(IDC_CD_TRACKS).size(), 3u);
  RunFor(300);
  EXPECT_EQ(Items(IDC_CD_TRACKS), (std::vector<std::string>{" 1    0:02.00    0:10.00", " 2    0:12.00    0:10.00"}));
  EXPECT_EQ(Selection(IDC_CD_TRACKS), -1) << "track 3 is not on the new disc";
}

}  // namespace
