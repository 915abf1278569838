// The CD driver stand-in as a program reaches it: requests written into
// DOS memory, interrupt 2Fh through the DPMI call, answers read back from
// the same memory.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <random>

#include "disc_image.h"
#include "platform/dpmi.h"
#include "platform/kernel.h"
#include "platform/mscdex.h"

namespace {

namespace fs = std::filesystem;
namespace mscdex = platform::mscdex;
using morvelo::test::kFrame;
using morvelo::test::TestDisc;

// One piece of DOS memory seen three ways: the selector frees it, the real mode segment goes into
// requests as part of a far pointer, and bytes is where the test itself reads and writes. All
// three name the same memory, so what the driver stores through the segment shows up in bytes.
struct Block {
  WORD selector = 0;
  WORD segment = 0;
  BYTE* bytes = nullptr;
};

// GlobalDosAlloc packs two values into one DWORD, the selector in the low word and the real mode
// segment in the high word. The caller owns the block and has to give the selector back to
// GlobalDosFree.
Block Allocate(DWORD size) {
  const DWORD both = GlobalDosAlloc(size);
  return {LOWORD(both), HIWORD(both), static_cast<BYTE*>(platform::SelectorPointer(LOWORD(both)))};
}

// The multi-byte fields of a request are little-endian and some sit at odd offsets, such as the
// status word at 3. Writing and reading them byte by byte needs neither alignment nor a particular
// host byte order.
void Put16(BYTE* at, WORD v) {
  at[0] = LOBYTE(v);
  at[1] = HIBYTE(v);
}
void Put32(BYTE* at, DWORD v) {
  Put16(at, LOWORD(v));
  Put16(at + 2, HIWORD(v));
}
WORD Get16(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }
DWORD Get32(const BYTE* at) { return Get16(at) | static_cast<DWORD>(Get16(at + 2)) << 16; }

// Raises interrupt 2Fh the way a protected mode program does: the real mode registers travel in
// call, whose address DPMI_Int31 gets in esdi. The answer comes back in the same structure, so the
// returned copy holds the registers and flags as the handler left them.
RealModeCallBlock Interrupt2F(DWORD eax, DWORD ebx = 0, DWORD ecx = 0, WORD es = 0) {
  RealModeCallBlock call{};
  call.eax = eax;
  call.ebx = ebx;
  call.ecx = ecx;
  call.es = es;
  DPMIREGS regs{};
  regs.ax = DPMI_SIMULATE_REAL_MODE_INTERRUPT;
  regs.bx = 0x2F;
  regs.esdi = &call;
  DPMI_Int31(&regs);
  return call;
}

// Packs a sector as a Red Book address: frame in the low byte, second in the next, minute above.
// Sector 0 lies 150 frames (two seconds) into the disc, so sector 300 is frame 450, or 00:06:00,
// packed as 0x0600. Sectors below -150 would give negative parts and have no such address.
DWORD RedBook(int32_t sector) {
  const int32_t t = sector + 150;
  return static_cast<DWORD>(t % 75 | (t / 75 % 60) << 8 | (t / 4500) << 16);
}

// Takes the place of a sound device: it plays nothing and keeps what it was handed, so a test can
// check the range asked for and pull frames through the reader itself. Time does not pass here;
// the head position comes from the fixture's clock.
class RecordingOutput : public mscdex::AudioOutput {
 public:
  bool Start(mscdex::FrameReader read, int32_t first, int32_t count) override {
    reader = std::move(read);
    starts.push_back({first, count});
    return true;
  }
  void Stop() override { ++stops; }
  mscdex::FrameReader reader;
  std::vector<std::pair<int32_t, int32_t>> starts;
  int stops = 0;
};

// Gives each test a cue image of 300 sectors in tracks of 100, 120 and 80, in drive D, with DOS
// memory for a request, its control block and the frames read. The request helpers clear the
// request, fill in its fields by offset and return the status word from Send. Bit 15 of that word
// marks an error with its code in the low byte, bit 9 busy and bit 8 done.
class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random part of the name keeps test processes that run at the same time out of each
    // other's files.
    folder = fs::temp_directory_path() / ("mscdex-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    disc = morvelo::test::WriteCueImage(folder, morvelo::test::MusicLikeAudio(300, 5), {100, 120, 80});
    // Drive letters count from A as 0, so 3 is D, the letter Send uses unless told otherwise.
    mscdex::SetDriveLetter(3);
    ASSERT_EQ(Use(disc.cue), "");
    request = Allocate(64);
    control = Allocate(16);
    // The longest read in these tests is 26 frames, which leaves four frames behind it to show a
    // write past the end.
    buffer = Allocate(30 * kFrame);
    // The driver's time is the field now, in milliseconds, and moves only when a test adds to it.
    // The lambda holds this, so TearDown has to take the clock away before the fixture is gone.
    mscdex::SetClock([this] { return now; });
  }
  void TearDown() override {
    mscdex::SetClock(nullptr);
    mscdex::SetAudioOutput(nullptr);
    mscdex::SetDriveLetter(3);
    // The driver's settings outlive a single test, so the source goes back to none before the
    // folder with the image is removed.
    mscdex::SetSource({mscdex::SourceKind::None, "", {}});
    for (const Block& b : {request, control, buffer}) GlobalDosFree(b.selector);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // Returns the error text of SetSource, which is empty when the image was accepted.
  static std::string Use(const std::string& path) { return mscdex::SetSource({mscdex::SourceKind::Drive, path, {}}); }

  // Function 1510h takes the drive letter in CX and the request's address in ES:BX; BX is 0
  // because the request starts its segment. The status is read back from offset 3 whether or not
  // the request was answered, so on a cleared request 0 means that no driver touched it.
  WORD Send(WORD letter = 3) {
    Interrupt2F(0x1510, 0, letter, request.segment);
    return Get16(request.bytes + 3);
  }

  // Command 3, IOCTL input. The first byte of block is the code of the question, and the answer
  // lands behind it in control. The length told to the driver is separate from the bytes in block,
  // so a test can announce a control block that is too short.
  WORD Ioctl(std::initializer_list<BYTE> block, WORD length) {
    std::memset(request.bytes, 0, 64);
    std::memset(control.bytes, 0, 16);
    request.bytes[0] = 13;
    request.bytes[2] = 3;
    // The control block's far pointer: offset 0, then the segment. Both blocks start at offset 0
    // of their own segment.
    Put16(request.bytes + 14, 0);
    Put16(request.bytes + 16, control.segment);
    Put16(request.bytes + 18, length);
    std::copy(block.begin(), block.end(), control.bytes);
    return Send();
  }

  // Command 128, READ LONG. The addressing mode says how the start is written, 0 for a plain
  // sector number and 1 for Red Book, and the read mode chooses cooked (0) or raw (1) sectors. The
  // buffer's offset at 14 stays 0 from the clearing.
  WORD ReadLong(int32_t sector, WORD count, BYTE mode = 0, BYTE readMode = 1) {
    std::memset(request.bytes, 0, 64);
    request.bytes[0] = 13;
    request.bytes[2] = 128;
    request.bytes[13] = mode;
    Put16(request.bytes + 16, buffer.segment);
    Put16(request.bytes + 18, count);
    Put32(request.bytes + 20, mode == 1 ? RedBook(sector) : static_cast<DWORD>(sector));
    request.bytes[24] = readMode;
    return Send();
  }

  // Command 132, PLAY AUDIO. The addressing mode at offset 13 stays 0, so the start is a plain
  // sector number.
  WORD Play(int32_t sector, int32_t count) {
    std::memset(request.bytes, 0, 64);
    request.bytes[0] = 13;
    request.bytes[2] = 132;
    Put32(request.bytes + 14, static_cast<DWORD>(sector));
    Put32(request.bytes + 18, static_cast<DWORD>(count));
    return Send();
  }

  // Sends a command that needs no fields beyond the header, such as 13 (open), 14 (close) or 133
  // (stop).
  WORD Bare(BYTE command) {
    std::memset(request.bytes, 0, 64);
    request.bytes[0] = 13;
    request.bytes[2] = command;
    return Send();
  }

  // Asks for the head's location as a plain sector number (mode 0 in the second byte). It reuses
  // the request, so afterwards the status at offset 3 is that of this query, and a test can look
  // there for the busy bit.
  int32_t Head() {
    Ioctl({1, 0}, 6);
    return static_cast<int32_t>(Get32(control.bytes + 2));
  }

  std::vector<BYTE> Buffer(size_t frames) const { return {buffer.bytes, buffer.bytes + frames * kFrame}; }

  fs::path folder;
  TestDisc disc;
  Block request, control, buffer;
  DWORD now = 1000;
};

// Function 1500h answers with the number of CD drives in BX and the first drive's letter in CX.
TEST_F(StandInTest, DriveLetterQueryAndRequestsToOtherLetters) {
  RealModeCallBlock call = Interrupt2F(0x1500);
  EXPECT_EQ(LOWORD(call.ebx), 1);
  EXPECT_EQ(LOWORD(call.ecx), 3);
  mscdex::SetDriveLetter(6);
  EXPECT_EQ(LOWORD(Interrupt2F(0x1500).ecx), 6);

  // A request for a letter that is no CD drive is refused with carry set
  // and never reaches the request, whose status stays as it was.
  std::memset(request.bytes, 0, 64);
  // An open command that would succeed at the right letter: the same bytes are sent again to
  // letter 6 at the end and come back done, so the refusal was down to the letter alone.
  request.bytes[0] = 13;
  request.bytes[2] = 13;
  call = Interrupt2F(0x1510, 0, 3, request.segment);
  EXPECT_TRUE(call.flags & 1);
  EXPECT_EQ(LOWORD(call.eax), 0x000F);
  EXPECT_EQ(Get16(request.bytes + 3), 0);
  EXPECT_EQ(Send(6), 0x0100);
}

TEST_F(StandInTest, DiscAndTrackInformation) {
  // Code 10 fills seven bytes: the code, the first and last track numbers, and the lead-out as a
  // Red Book address. With 300 sectors the lead-out is sector 300, 00:06:00.
  EXPECT_EQ(Ioctl({10}, 7), 0x0100);
  EXPECT_EQ(control.bytes[1], 1);
  EXPECT_EQ(control.bytes[2], 3);
  EXPECT_EQ(Get32(control.bytes + 3), RedBook(300));
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(Ioctl({11, static_cast<BYTE>(t)}, 7), 0x0100);
    EXPECT_EQ(Get32(control.bytes + 2), RedBook(disc.trackStarts[t - 1])) << "track " << t;
    // The mask keeps the data track bit (0x40) and the low four bits, leaving out the other
    // control bits.
    EXPECT_EQ(control.bytes[6] & 0x4F, 0x01) << "an audio track, ADR 1";
  }
  // The disc ends with track 3, so track 4 gives error 8, sector not found: 0x8000 for the error,
  // 0x0100 for done, and the code.
  EXPECT_EQ(Ioctl({11, 4}, 7), 0x8108);
  // Volume size counts the pregap, so its address as a sector is the lead-out.
  EXPECT_EQ(Ioctl({8}, 5), 0x0100);
  // 300 sectors and the 150 of the pregap.
  EXPECT_EQ(Get32(control.bytes + 1), 450u);
  // The head's location again, this time with mode 1, so sector 0 comes back as 00:02:00.
  EXPECT_EQ(Ioctl({1, 1}, 6), 0x0100);
  EXPECT_EQ(Get32(control.bytes + 2), RedBook(0));

  // Codes the stand-in does not answer, and short control blocks.
  EXPECT_EQ(Ioctl({6}, 5), 0x8103);
  // Code 10 needs seven bytes and is offered three: error 5, bad request length. Error 3 around it
  // is an unknown command.
  EXPECT_EQ(Ioctl({10}, 3), 0x8105);
  EXPECT_EQ(Bare(12), 0x8103);
  EXPECT_EQ(Bare(13), 0x0100);
  EXPECT_EQ(Bare(14), 0x0100);
}

// Reads at both edges of the disc. The readable range runs from sector -150 to 299, and it is the
// start that decides: a read that begins inside it succeeds and is filled up with silence, one
// that begins outside is refused whole.
TEST_F(StandInTest, ReadLongDeliversRawFramesAndSilenceBeyondTheDisc) {
  struct Case {
    int32_t sector;
    WORD count;
    BYTE mode;
    WORD status;
  };
  const Case cases[] = {
      {0, 26, 0, 0x0100},     // the first frames
      {137, 5, 1, 0x0100},    // Red Book addressing
      {290, 26, 0, 0x0100},   // runs 16 frames past the lead-out
      {-150, 26, 0, 0x0100},  // the pregap before sector 0 is silence
      {299, 1, 0, 0x0100},    // the last frame
      {300, 1, 0, 0x8108},    // starts at the lead-out
      {-151, 2, 0, 0x8108},   // before the disc
  };
  for (const Case& c : cases) {
    // With the buffer full of 0xEE, silence has to be written as zeros to pass and cannot be left
    // over from the case before. The same filler is the guard checked just behind the last frame.
    std::memset(buffer.bytes, 0xEE, 30 * kFrame);
    // In the Red Book case ReadLong turns sector 137 into frame 287, which is 3 seconds and 62
    // frames, or 0x033E.
    EXPECT_EQ(ReadLong(c.sector, c.count, c.mode), c.status) << "sector " << c.sector;
    if (c.status != 0x0100) continue;
    EXPECT_EQ(Buffer(c.count), disc.Bytes(static_cast<int64_t>(c.sector) * kFrame, c.count * size_t{kFrame}))
        << "sector " << c.sector;
    EXPECT_EQ(buffer.bytes[c.count * kFrame], 0xEE) << "nothing written past the request";
  }
}

// Error 2 is drive not ready. Opening the device still succeeds, since that concerns the driver
// and not the medium.
TEST_F(StandInTest, WithoutADiscEveryMediaRequestIsNotReady) {
  mscdex::SetSource({mscdex::SourceKind::None, "", {}});
  EXPECT_EQ(Ioctl({10}, 7), 0x8102);
  EXPECT_EQ(Ioctl({1, 0}, 6), 0x8102);
  EXPECT_EQ(ReadLong(0, 1), 0x8102);
  EXPECT_EQ(Play(0, 75), 0x8102);
  EXPECT_EQ(Bare(133), 0x8102);
  EXPECT_EQ(Bare(13), 0x0100);
}

TEST_F(StandInTest, PlayMovesTheHeadAtSeventyFiveFramesASecondThroughTheOutput) {
  auto output = std::make_shared<RecordingOutput>();
  mscdex::SetAudioOutput(output);
  EXPECT_EQ(Play(10, 75), 0x0300) << "done, and busy while the audio plays";
  ASSERT_EQ(output->starts.size(), 1u);
  EXPECT_EQ(output->starts[0], std::make_pair(10, 75));
  std::vector<BYTE> frames(2 * kFrame);
  // The reader takes absolute sectors, not positions within the play, and the size of the buffer
  // says how many frames are wanted.
  ASSERT_TRUE(output->reader(20, frames));
  EXPECT_EQ(frames, disc.Bytes(20 * kFrame, 2 * kFrame));

  now += 500;
  // 500 ms at 75 frames a second is 37.5 frames, rounded down to 37.
  EXPECT_EQ(Head(), 10 + 37);
  now += 500;
  // After the full second the head stands at 10 + 75, the end of the play.
  EXPECT_EQ(Head(), 85);
  EXPECT_EQ(Get16(request.bytes + 3), 0x0100) << "no longer busy";

  EXPECT_EQ(Play(200, 1000), 0x0300);
  // From sector 200 only 100 sectors are left before the lead-out at 300, so the request for 1000
  // is shortened and not refused.
  EXPECT_EQ(output->starts.back(), std::make_pair(200, 100)) << "clipped at the lead-out";
  now += 200;
  // Only the difference counts, so stops made before this point do not matter.
  const int stopsBefore = output->stops;
  EXPECT_EQ(Bare(133), 0x0100);
  EXPECT_GT(output->stops, stopsBefore);
  now += 5000;
  // 200 ms of play is 15 frames, so the stop came at 215; the five seconds after it must not move
  // the head.
  EXPECT_EQ(Head(), 215) << "the head stays where the stop left it";
  EXPECT_EQ(Play(300, 75), 0x8108);
}

TEST_F(StandInTest, CueSheetFileLineDecidesWhichDataFileIsRead) {
  // Another name than the cue's, and in another case than the file.
  const auto audio = morvelo::test::MusicLikeAudio(40, 9);
  auto other = morvelo::test::WriteCueImage(folder, audio, {40}, "OTHER.CUE", "Takes.bin");
  // The sheet still says Takes.bin. On a file system that tells case apart, the file is found only
  // by a search that ignores case.
  fs::rename(other.bin, folder / "takes.BIN");
  ASSERT_EQ(Use(other.cue), "");
  EXPECT_EQ(ReadLong(3, 4), 0x0100);
  EXPECT_EQ(Buffer(4), other.Bytes(3 * kFrame, 4 * kFrame));

  fs::remove(folder / "takes.BIN");
  // With the data file gone the error has to give the name as the sheet writes it, and the disc
  // loaded before must not stay in the drive.
  const std::string error = Use(other.cue);
  EXPECT_NE(error.find("Takes.bin"), std::string::npos) << error;
  EXPECT_EQ(ReadLong(0, 1), 0x8102);

  // A MOTOROLA data file holds its samples big-endian.
  std::vector<uint8_t> swapped = audio;
  // Exchanges the two bytes of each 16-bit sample. The read further down has to return the
  // unswapped audio, since the driver hands out little-endian samples.
  for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  // The stream is a temporary, closed at the end of the statement, so the file is complete on disk
  // before Use opens the sheet.
  std::ofstream(folder / "BIG.BIN", std::ios::binary).write(reinterpret_cast<const char*>(swapped.data()), swapped.size());
  std::ofstream(folder / "BIG.CUE") << "FILE \"BIG.BIN\" MOTOROLA\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  ASSERT_EQ(Use((folder / "BIG.CUE").string()), "");
  EXPECT_EQ(ReadLong(3, 4), 0x0100);
  EXPECT_EQ(Buffer(4), std::vector<BYTE>(audio.begin() + 3 * kFrame, audio.begin() + 7 * kFrame));
  std::ofstream(folder / "WAVE.CUE") << "FILE \"BIG.BIN\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  // The data file is there, so the refusal comes from the file type, which the error names.
  EXPECT_NE(Use((folder / "WAVE.CUE").string()).find("WAVE"), std::string::npos);

  EXPECT_NE(Use((folder / "missing.cue").string()), "");
  EXPECT_NE(Use((folder / "DISC.BIN").string()), "") << "a data file alone is no image";
}

TEST_F(StandInTest, TocImageSamplesComeOutLittleEndian) {
  fs::create_directories(folder / "toc");
  auto toc = morvelo::test::WriteTocImage(folder / "toc", morvelo::test::MusicLikeAudio(60, 3), {35, 25});
  ASSERT_EQ(Use(toc.cue), "");
  EXPECT_EQ(Ioctl({10}, 7), 0x0100);
  EXPECT_EQ(control.bytes[2], 2);
  // The tracks hold 35 and 25 sectors, so sectors 30 to 39 cross from the first into the second.
  EXPECT_EQ(ReadLong(30, 10), 0x0100);
  EXPECT_EQ(Buffer(10), toc.Bytes(30 * kFrame, 10 * kFrame));
  // Through libcdio's reader too, a read across the lead-out brings the
  // frames there are and silence for the rest.
  std::memset(buffer.bytes, 0xEE, 10 * kFrame);
  // Of sectors 55 to 64 the image has only the first five, up to 59; the other five must overwrite
  // the filler with zeros.
  EXPECT_EQ(ReadLong(55, 10), 0x0100);
  EXPECT_EQ(Buffer(10), toc.Bytes(55 * kFrame, 10 * kFrame));
}

// Each sheet breaks one rule, and the error must give the file, the line and the cause. Accepted
// sheets come first, so the first refusal also shows that the disc of an earlier good sheet is
// dropped.
TEST_F(StandInTest, SheetsThatBreakTheirRulesAreRefusedNamingTheLine) {
  // DISC.BIN of the fixture holds 300 sectors (04:00 in sheet time).
  const std::string file = "FILE \"DISC.BIN\" BINARY\n";
  auto track = [](int number, const char* time) {
    char text[64];
    std::snprintf(text, sizeof text, "  TRACK %02d AUDIO\n    INDEX 01 %s\n", number, time);
    return std::string(text);
  };
  struct Case {
    std::string sheet;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {file + track(1, "00:00:00") + track(2, "00:01:00"), nullptr},
      {file + track(5, "00:00:00") + track(6, "00:01:00"), nullptr},
      {file + track(1, "00:00:00") + "  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n    INDEX 01 00:01:10\n", nullptr},
      {file + track(1, "00:00:00") + track(70, "00:01:00"), "line 4: TRACK 70 after track 1"},
      {file + track(2, "00:00:00") + track(1, "00:01:00"), "line 4: TRACK 01 after track 2"},
      {file + track(1, "00:00:00") + track(1, "00:01:00"), "line 4: TRACK 01 after track 1"},
      {file + track(0, "00:00:00"), "line 2: track number 00 is not 1 to 99"},
      {file + "  TRACK 100 AUDIO\n    INDEX 01 00:00:00\n", "line 2: track number 100 is not 1 to 99"},
      {file + track(1, "00:00:00") + track(2, "00:60:00"), "line 5: time 00:60:00 is not mm:ss:ff"},
      {file + track(1, "00:00:00") + track(2, "00:01:75"), "line 5: time 00:01:75"},
      {file + track(1, "00:00:00") + track(2, "1:-2:00"), "line 5: time 1:-2:00"},
      {file + track(1, "00:02:00") + track(2, "00:01:00"), "line 5: INDEX 01 at 00:01:00 lies before"},
      {file + track(1, "00:00:00") + track(2, "00:04:00"), "line 5: track 2 INDEX 01 at 00:04:00 starts past the end"},
      {file + track(1, "00:00:00") + track(2, "00:03:74") + track(3, "09:00:00"), "line 7: track 3 INDEX 01"},
      {file + track(1, "00:00:00") + "  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n", "track 2 has no INDEX 01"},
      {file + track(1, "00:00:00") + "  TRACK 02 AUDIO\n  TRACK 03 AUDIO\n", "line 5: track 2 has no INDEX 01"},
      {file + "  TRACK 01 SURROUND\n", "line 2: unknown track mode SURROUND"},
      {track(1, "00:00:00") + file, "line 1: TRACK before any FILE line"},
      {file + "    INDEX 01 00:00:00\n", "line 2: INDEX outside a TRACK"},
      {file + track(1, "00:00:00") + "    PREGAP 00:99:00\n", "line 4: PREGAP needs a time"},
      {file, "holds no TRACK"},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / "RULES.CUE", std::ios::trunc) << c.sheet;
    const std::string error = Use((folder / "RULES.CUE").string());
    if (!c.message) {
      EXPECT_EQ(error, "") << c.sheet;
      continue;
    }
    EXPECT_NE(error.find("RULES.CUE"), std::string::npos) << error;
    // The messages in the table are parts of the full error text, so wording around them may
    // differ.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.sheet << "\n" << error;
    EXPECT_EQ(ReadLong(0, 1), 0x8102) << "a refused sheet leaves no disc: " << c.sheet;
  }

  // A TOC file's tracks lie within their data file too.
  fs::create_directories(folder / "toc");
  auto toc = morvelo::test::WriteTocImage(folder / "toc", morvelo::test::MusicLikeAudio(60, 3), {35, 25});
  const std::string head = "CD_DA\nTRACK AUDIO\nFILE \"disc.raw\" 00:00:00 00:00:35\nTRACK AUDIO\n";
  const std::pair<std::string, const char*> tocs[] = {
      {head + "FILE \"disc.raw\" 00:00:35 00:00:25\n", nullptr},
      {head + "FILE \"disc.raw\" 00:00:35 00:01:00\n", "line 5: the track runs past the end of its data file"},
      {head + "FILE \"disc.raw\" 00:09:00 00:00:10\n", "line 5: the track starts past the end of its data file"},
      {head + "FILE \"disc.raw\" soon 00:00:10\n", "line 5: start soon is neither"},
      {head + "AUDIOFILE \"disc.raw\" #2352 00:00:35 00:00:25\n", "line 5: the track runs past the end"},
      {head + "FILE \"disc.raw\"\n", "line 5: a FILE line needs the track's start"},
  };
  for (const auto& [sheet, message] : tocs) {
    std::ofstream(folder / "toc" / "RULES.TOC", std::ios::trunc) << sheet;
    const std::string error = Use((folder / "toc" / "RULES.TOC").string());
    if (!message) {
      EXPECT_EQ(error, "") << sheet;
    } else {
      EXPECT_NE(error.find(message), std::string::npos) << sheet << "\n" << error;
    }
  }
}

TEST_F(StandInTest, DataTracksAndCookedReads) {
  // Track 1: ten Mode 1 sectors (sync, header, 2048 bytes of data); track 2: audio.
  std::vector<uint8_t> bytes(20 * kFrame);
  for (int sector = 0; sector < 10; ++sector) {
    uint8_t* raw = bytes.data() + sector * kFrame;
    // The sync pattern is a zero byte, ten of 0xFF and another zero; the zeros come from the
    // vector's initial value.
    std::fill(raw + 1, raw + 11, 0xFF);
    const int t = sector + 150;
    auto bcd = [](int v) { return static_cast<uint8_t>(v / 10 << 4 | v % 10); };
    // The header holds the sector's address in BCD, counted with the 150 frames of the pregap, and
    // then the mode. Sector 9 is frame 159, or 00:02:09.
    raw[12] = bcd(t / 4500), raw[13] = bcd(t / 75 % 60), raw[14] = bcd(t % 75), raw[15] = 1;
    // The start value differs by 7 from one sector to the next, so a cooked read shows which
    // sector its data came from. The 288 bytes after the data stay zero.
    for (int i = 0; i < 2048; ++i) raw[16 + i] = static_cast<uint8_t>(sector * 7 + i);
  }
  for (size_t i = 10 * kFrame; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 3);
  std::ofstream(folder / "MIXED.BIN", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::ofstream(folder / "MIXED.CUE") << "FILE \"MIXED.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                                         "  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n";
  ASSERT_EQ(Use((folder / "MIXED.CUE").string()), "");
  EXPECT_EQ(Ioctl({11, 1}, 7), 0x0100);
  EXPECT_EQ(control.bytes[6] & 0x40, 0x40) << "a data track";
  EXPECT_EQ(Ioctl({11, 2}, 7), 0x0100);
  EXPECT_EQ(control.bytes[6] & 0x40, 0);

  // Cooked sectors are 2048 bytes and lie back to back. Sector 3's data, from byte 16 of the raw
  // frame, comes first, and sector 4 follows at offset 2048 with its first byte 4 * 7 = 28.
  EXPECT_EQ(ReadLong(3, 2, 0, 0), 0x0100);
  EXPECT_EQ(std::vector<BYTE>(buffer.bytes, buffer.bytes + 2048),
            std::vector<BYTE>(bytes.begin() + 3 * kFrame + 16, bytes.begin() + 3 * kFrame + 16 + 2048));
  EXPECT_EQ(buffer.bytes[2048], 4 * 7);
  // Sector 9 is data but sector 10 begins the audio track, so a range with one audio sector in it
  // fails as a whole, with error 7, unknown media.
  EXPECT_EQ(ReadLong(9, 2, 0, 0), 0x8107) << "audio has no cooked form";
  // A raw read of a data track gives the whole frame, sync and header included.
  EXPECT_EQ(ReadLong(2, 1, 0, 1), 0x0100);
  EXPECT_EQ(Buffer(1), std::vector<BYTE>(bytes.begin() + 2 * kFrame, bytes.begin() + 3 * kFrame));
  EXPECT_EQ(ReadLong(2, 1, 0, 2), 0x8103) << "no such read mode";
}

TEST_F(StandInTest, SimulatedDriveShiftsReadsBySeededJitter) {
  mscdex::Source source{mscdex::SourceKind::Simulated, disc.cue, {}};
  source.faults.jitterPairs = 290;
  source.faults.seed = 11;
  // Setting the source anew starts the sequence of shifts from the seed, so equal seeds must
  // repeat all three reads. Consecutive reads share two sectors: 20 to 45, then 44 to 69.
  auto readWithSeed = [&](uint32_t seed) {
    source.faults.seed = seed;
    EXPECT_EQ(mscdex::SetSource(source), "");
    std::vector<std::vector<BYTE>> reads;
    for (int32_t sector : {20, 44, 68}) {
      EXPECT_EQ(ReadLong(sector, 26), 0x0100);
      reads.push_back(Buffer(26));
    }
    return reads;
  };
  const auto first = readWithSeed(11);
  EXPECT_EQ(first, readWithSeed(11)) << "the same seed gives the same reads";
  EXPECT_NE(first, readWithSeed(12));

  // Each read is the image itself, started some pairs early or late.
  const int32_t sectors[] = {20, 44, 68};
  for (size_t r = 0; r < first.size(); ++r) {
    bool found = false;
    // A pair is one left and one right 16-bit sample, four bytes, so a shift never mixes up the
    // channels. The largest, 290 pairs or 1160 bytes, is just under half a frame. The loop tries
    // each shift until one matches the whole read.
    for (int shift = -290; shift <= 290 && !found; ++shift)
      found = first[r] == disc.Bytes(static_cast<int64_t>(sectors[r]) * kFrame + 4 * shift, 26 * kFrame);
    EXPECT_TRUE(found) << "read " << r;
  }
}

TEST_F(StandInTest, SimulatedFaults) {
  mscdex::Source source{mscdex::SourceKind::Simulated, disc.cue, {}};
  // Each entry is a sector and how many reads covering it fail, with -1 for all of them. The read
  // from 40 covers sectors 40 to 65 and so meets 50; the one from 110 meets 120, and the one from
  // 121 begins just behind it.
  source.faults.readErrors = {{50, 2}, {120, -1}};
  ASSERT_EQ(mscdex::SetSource(source), "");
  EXPECT_EQ(ReadLong(40, 26), 0x810B);
  EXPECT_EQ(ReadLong(40, 26), 0x810B);
  EXPECT_EQ(ReadLong(40, 26), 0x0100) << "read after two failures";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadLong(110, 26), 0x810B) << "fails every time";
  EXPECT_EQ(ReadLong(121, 26), 0x0100);

  source.faults = {};
  // Two requests pass, the third reports error 15, a changed disc, and the fourth works again: the
  // change is reported once.
  source.faults.changeAfterRequests = 2;
  ASSERT_EQ(mscdex::SetSource(source), "");
  EXPECT_EQ(Ioctl({10}, 7), 0x0100);
  EXPECT_EQ(Ioctl({10}, 7), 0x0100);
  EXPECT_EQ(Ioctl({10}, 7), 0x810F);
  EXPECT_EQ(Ioctl({10}, 7), 0x0100);

  source.faults = {};
  source.faults.notReady = true;
  ASSERT_EQ(mscdex::SetSource(source), "");
  EXPECT_EQ(Ioctl({10}, 7), 0x8102);
  EXPECT_EQ(ReadLong(0, 2), 0x8102);
}

#ifdef MORVELO_DEMODISC
TEST_F(StandInTest, DemoDiscHoldsThreeDistinctSoundingTracks) {
  ASSERT_EQ(Use(MORVELO_DEMODISC), "");
  EXPECT_EQ(Ioctl({10}, 7), 0x0100);
  ASSERT_EQ(control.bytes[1], 1);
  ASSERT_EQ(control.bytes[2], 3);
  std::vector<std::vector<BYTE>> middles;
  for (int t = 1; t <= 3; ++t) {
    Ioctl({11, static_cast<BYTE>(t)}, 7);
    const DWORD start = Get32(control.bytes + 2);
    // Undoes RedBook: 00:02:00 is 150 frames, less 150 is sector 0.
    const int32_t sector = static_cast<int32_t>((start >> 16) * 4500 + ((start >> 8) & 0xFF) * 75 + (start & 0xFF)) - 150;
    // Four seconds into the track, away from its start.
    ASSERT_EQ(ReadLong(sector + 300, 26), 0x0100);
    middles.push_back(Buffer(26));
    double energy = 0;
    // Sums the size of each little-endian sample. Dividing by half the byte count gives the mean,
    // which silence would leave at 0.
    for (size_t i = 0; i + 1 < middles.back().size(); i += 2)
      energy += std::abs(static_cast<int16_t>(middles.back()[i] | middles.back()[i + 1] << 8));
    EXPECT_GT(energy / (middles.back().size() / 2), 500.0) << "track " << t << " sounds";
  }
  EXPECT_NE(middles[0], middles[1]);
  EXPECT_NE(middles[1], middles[2]);
}
#endif

TEST_F(StandInTest, SourceAndLetterFromTheLayerSettings) {
  platform::SetRootFolder(folder.string());
  std::ofstream(folder / "PLATFORM.INI") << "[cdrom]\nsource=simulated;image=DISC.CUE;errors=5\nletter=F\n";
  // The fixture's letter is replaced first, so the 5 read back below has to come from letter=F in
  // the settings.
  mscdex::SetDriveLetter(-1);
  EXPECT_EQ(mscdex::UsePlatformSettings(), "");
  EXPECT_EQ(LOWORD(Interrupt2F(0x1500).ecx), 5);
  EXPECT_EQ(ReadLong(0, 10, 0), 0) << "sent to D:, which is no CD drive now: never answered";
  mscdex::SetDriveLetter(5);
  // Sends the request ReadLong just built, now to F:. Carry stays clear because the request
  // reached a CD drive; the failed read is reported only in the request's status. Sectors 0 to 9
  // include the bad sector 5.
  EXPECT_EQ(Interrupt2F(0x1510, 0, 5, request.segment).flags & 1, 0);
  EXPECT_EQ(Get16(request.bytes + 3), 0x810B) << "sector 5 cannot be read";
  EXPECT_NE(mscdex::SourceDescription().find("simulated drive on image " + (folder / "DISC.CUE").string()),
            std::string::npos)
      << mscdex::SourceDescription();

  mscdex::SetDriveLetter(3);
  fs::create_directories(folder / "other");
  std::ofstream(folder / "other" / "PLATFORM.INI") << "[cdrom]\nsource=simulated;jitter=lots\n";
  platform::SetRootFolder((folder / "other").string());
  // A setting that cannot be parsed gives an error and leaves the drive without a disc, so the
  // image loaded before is no longer served.
  EXPECT_NE(mscdex::UsePlatformSettings(), "");
  EXPECT_EQ(Ioctl({10}, 7), 0x8102);
}

// In the rows with ok false only the error text is checked; their other columns are filler.
// Settings left out keep their defaults, such as seed 1, and errors=100,200:3 makes two entries,
// one with a count and one without.
TEST(SourceTextTest, ParsesEveryForm) {
  struct Case {
    const char* text;
    bool ok;
    mscdex::SourceKind kind;
    std::string path;
    int jitter;
    uint32_t seed;
    size_t errors;
  };
  using K = mscdex::SourceKind;
  const Case cases[] = {
      {"", true, K::Automatic, "", 0, 1, 0},
      {"auto", true, K::Automatic, "", 0, 1, 0},
      {" none ", true, K::None, "", 0, 1, 0},
      {"/dev/sr0", true, K::Drive, "/dev/sr0", 0, 1, 0},
      {"/data/My Disc.cue", true, K::Drive, "/data/My Disc.cue", 0, 1, 0},
      {"simulated", true, K::Simulated, "", 0, 1, 0},
      {"simulated;image=/x/A.CUE;jitter=290;seed=7;errors=100,200:3", true, K::Simulated, "/x/A.CUE", 290, 7, 2},
      {"simulated;jitter=-1", false, K::Simulated, "", 0, 0, 0},
      {"simulated;jitter=many", false, K::Simulated, "", 0, 0, 0},
      {"simulated;errors=100:x", false, K::Simulated, "", 0, 0, 0},
      {"simulated;colour=red", false, K::Simulated, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto source = mscdex::ParseSource(c.text, error);
    ASSERT_EQ(source.has_value(), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(error, "") << c.text;
      continue;
    }
    EXPECT_EQ(source->kind, c.kind) << c.text;
    EXPECT_EQ(source->path, c.path) << c.text;
    EXPECT_EQ(source->faults.jitterPairs, c.jitter) << c.text;
    EXPECT_EQ(source->faults.seed, c.seed) << c.text;
    EXPECT_EQ(source->faults.readErrors.size(), c.errors) << c.text;
  }
  std::string error;
  auto flags = mscdex::ParseSource("simulated;notready;change=4;errors=9:0", error);
  // Stops the test here if parsing failed, since the lines below dereference the optional.
  ASSERT_TRUE(flags);
  EXPECT_TRUE(flags->faults.notReady);
  EXPECT_EQ(flags->faults.changeAfterRequests, 4);
  EXPECT_EQ(flags->faults.readErrors[0].times, 0);
}

}  // namespace
