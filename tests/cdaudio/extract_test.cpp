// DUMPCDAUDIOSECTORS against the stand-in: clean and fault-injected
// images, compared with the image byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cd_fixture.h"
#include "platform/user.h"
#include "trakdisc/extract.h"
#include "trakdisc/requests.h"
#include "trakdisc/sampleconv.h"

namespace {

using morvelo::test::CdLibraryTest;
using morvelo::test::kFrame;
using morvelo::test::ReadFileBytes;

// Each test fills a CdDumpParams, runs DUMPCDAUDIOSECTORS and compares the WAV it leaves with the
// disc image, along with the read requests, message boxes and progress calls. The expected numbers
// follow from the overlap between reads: with FramesPerRead at 25 a read takes 26 frames, the next
// one starts 24 later, the first adds 25 frames to the file and each later one 24. Reading goes on
// while the next start is below the end sector, so a copy usually runs past it. Requests and boxes
// pile up within a test, so they are cleared between copies that are judged separately.
constexpr HWND kOwner = 0x123;

struct Wave {
  RiffWaveHeader header;
  std::vector<BYTE> data;
};

class ExtractionTest : public CdLibraryTest {
 protected:
  void TearDown() override {
    // The fall-back for short memory lowers this setting for the whole process, and the tests that
    // follow count on 25.
    trakdisc::SetFramesPerRead(25);
    CdLibraryTest::TearDown();
  }

  CdDumpParams Params(LONG start, LONG end, DWORD rate = 44100, INT16 bits = 16, INT16 mode = Stereo) {
    CdDumpParams params{};
    // The fill has to come before the assignments below, which then replace it in the fields that
    // count.
    std::memset(&params, 0x77, sizeof params);  // fields the library does not read
    params.rate = rate;
    params.bits = bits;
    params.channelMode = mode;
    params.startSector = start;
    params.endSector = end;
    // Clears the fill from the path as well, so that zeros and not 0x77 follow the name.
    std::memset(params.path, 0, sizeof params.path);
    std::strcpy(params.path, Path("COPY.WAV").c_str());
    return params;
  }

  // The parameters are taken by value because the library gets a writable pointer, and the
  // caller's set stays as it was.
  Wave Dump(CdDumpParams params) {
    DUMPCDAUDIOSECTORS(kOwner, &params);
    const auto bytes = ReadFileBytes(params.path);
    Wave wave{};
    // ASSERT macros can't be used in a function that returns a value. A file too short for its
    // header is therefore recorded as a failure and returned as an empty Wave.
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return wave;
    std::memcpy(&wave.header, bytes.data(), 44);
    wave.data.assign(bytes.begin() + 44, bytes.end());
    // The RIFF size leaves out the 8 bytes of its own id and size field. For 121 frames the data
    // is 284,592 bytes, the file 284,636 and this field 284,628.
    EXPECT_EQ(wave.header.riffSize, bytes.size() - 8);
    EXPECT_EQ(wave.header.dataSize, wave.data.size());
    return wave;
  }

  std::vector<LONG> ReadStarts() const {
    std::vector<LONG> starts;
    // Command 128 is the long read, whose header holds the sector count at byte 18 and the start
    // sector at byte 20. Other requests are passed over.
    for (const auto& r : requests)
      if (r.header[2] == 128) starts.push_back(static_cast<LONG>(trakdisc::GetDword(r.header.data() + 20)));
    return starts;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }

  // Where the copy's first bytes lie on the disc: the first read's own
  // offset shifts the start.
  int64_t FindStart(const std::vector<BYTE>& data, LONG start, int jitter) const {
    // Tries each shift from -jitter to +jitter in pairs of 4 bytes and returns the first at which
    // two whole frames agree. The data must hold at least those two frames.
    for (int pairs = -jitter; pairs <= jitter; ++pairs) {
      const int64_t at = static_cast<int64_t>(start) * kFrame + pairs * 4;
      if (disc.Bytes(at, 2 * kFrame) == std::vector<BYTE>(data.begin(), data.begin() + 2 * kFrame)) return at;
    }
    ADD_FAILURE() << "the copy does not start within " << jitter << " pairs of sector " << start;
    return 0;
  }
};

TEST_F(ExtractionTest, HundredSectorsFromZeroGive121FramesInFiveReads) {
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  // Puts a known cursor in place, so that the end of the test can tell whether the copy restored
  // it.
  SetCursor(arrow);
  const Wave wave = Dump(Params(0, 100));
  // After 96 the next start would be 120, past the end at 100. The five reads give 25 + 4 * 24 =
  // 121 frames, 21 more than the range asked for.
  EXPECT_EQ(ReadStarts(), (std::vector<LONG>{0, 24, 48, 72, 96}));
  EXPECT_EQ(wave.data.size(), 121u * kFrame);
  EXPECT_EQ(wave.data, disc.Bytes(0, 121 * kFrame));
  EXPECT_EQ(std::memcmp(wave.header.riffId, "RIFF", 4), 0);
  EXPECT_EQ(wave.header.channels, 2);
  EXPECT_EQ(wave.header.samplesPerSec, 44100u);
  EXPECT_EQ(wave.header.bitsPerSample, 16);
  EXPECT_EQ(wave.header.blockAlign, 4);
  for (const auto& r : requests) {
    if (r.header[2] == 128) {
      EXPECT_EQ(trakdisc::GetWord(r.header.data() + 18), 26);
    }
  }

  ASSERT_EQ(progress->begins.size(), 1u);
  EXPECT_EQ(progress->begins[0].owner, kOwner);
  EXPECT_EQ(progress->begins[0].caption, "Dump CD-Audio");
  EXPECT_EQ(progress->begins[0].text, "CD Digital Copy");
  // The steps are the start sectors of the second to fifth reads, so the first read is made
  // without a progress call.
  EXPECT_EQ(progress->steps,
            (std::vector<std::pair<LONG, LONG>>{{24, 100}, {48, 100}, {72, 100}, {96, 100}}));
  EXPECT_EQ(progress->ends, 1);
  EXPECT_TRUE(Boxes().empty());
  // SetCursor returns the cursor it replaces, which makes this call a way to ask for the current
  // one.
  EXPECT_EQ(SetCursor(0), arrow) << "the previous cursor is back";
}

TEST_F(ExtractionTest, RangesWithinTheFirstBlockGiveOneBlock) {
  // With a start at 10 the second read would begin at 34, so 34 is the largest end that needs a
  // single read. An empty range (10) and a backward one (-5) still give the first block.
  for (LONG end : {11, 20, 34, 10, -5}) {
    requests.clear();
    const Wave wave = Dump(Params(10, end));
    EXPECT_EQ(ReadStarts(), std::vector<LONG>{10}) << end;
    EXPECT_EQ(wave.data, disc.Bytes(10 * kFrame, 25 * kFrame)) << end;
  }
}

TEST_F(ExtractionTest, StopAtTheFirstProgressCallLeavesTheFirstBlock) {
  // The first progress call comes before the second read, so a stop there leaves exactly what the
  // first read brought.
  progress->stopFromStep = 1;
  const Wave wave = Dump(Params(40, 200));
  EXPECT_EQ(ReadStarts(), std::vector<LONG>{40});
  EXPECT_EQ(wave.data, disc.Bytes(40 * kFrame, 25 * kFrame));
  EXPECT_EQ(progress->ends, 1);
}

TEST_F(ExtractionTest, EightBitMonoAt11025IsTheConversionOfTheCopy) {
  const Wave wave = Dump(Params(0, 100, 11025, 8, Mono));
  std::vector<BYTE> expected;
  // The expected audio is converted in one piece, while the library reads in blocks. Equality
  // shows that no sample is lost or added where two blocks join.
  trakdisc::ConvertSamples(disc.Bytes(0, 121 * kFrame), 11025, 8, Mono, expected);
  EXPECT_EQ(wave.data, expected);
  EXPECT_EQ(wave.header.channels, 1);
  EXPECT_EQ(wave.header.samplesPerSec, 11025u);
  EXPECT_EQ(wave.header.avgBytesPerSec, 11025u);
  EXPECT_EQ(wave.header.blockAlign, 1);
  EXPECT_EQ(wave.header.bitsPerSample, 8);
}

TEST_F(ExtractionTest, TheLastTrackCopiesToItsEndWithoutReadErrors) {
  const Wave wave = Dump(Params(220, 300));
  EXPECT_EQ(ReadStarts(), (std::vector<LONG>{220, 244, 268, 292}));
  // The last read covers sectors 292 to 317, beyond the lead-out at 300, and that must not count
  // as an error. Of the 97 frames in the file, 80 are music and 17 silence.
  EXPECT_TRUE(Boxes().empty()) << BoxTexts().front();
  // The reads past the lead-out bring digital silence.
  EXPECT_EQ(wave.data, disc.Bytes(220 * kFrame, 97 * kFrame));
}

TEST_F(ExtractionTest, ReadErrorsAnsweredAbortRetryAndIgnore) {
  struct Case {
    const char* name;
    // A positive second number is how often reading that sector fails: 2 takes two retry answers
    // before the copy goes on.
    std::vector<platform::mscdex::ReadErrorAt> errors;
    std::vector<int> answers;
    std::vector<std::string> boxes;
    size_t frames;  // of audio in the file
  };
  const std::string tooMany = "Too many errors while dejittering! What should I do?";
  const std::string noOverlap = "Can't find dejitter overlap!\nI will retry\n";
  // An ignored read leaves the buffer as it was, so the overlap cannot be
  // found: twelve searches (each box answered OK), then the prompt.
  auto unmatched = [&](std::vector<std::string> texts) {
    for (int i = 0; i < 12; ++i) texts.push_back(noOverlap);
    texts.push_back(tooMany);
    return texts;
  };
  auto answered = [](std::vector<int> answers, int prompt) {
    answers.insert(answers.end(), 12, IDOK);
    answers.push_back(prompt);
    return answers;
  };
  // The copy starts at 30, so sector 30 fails in the first read and sector 60 in the second, which
  // covers 54 to 79. An abort keeps what was already written: nothing after the first read's
  // error, 25 frames after the second's, and 25 + 24 = 49 once one bad block has been accepted.
  const Case cases[] = {
      {"abort at the first read", {{30, -1}}, {IDABORT}, {"1) Error reading sector"}, 0},
      {"retry at the first read", {{30, 1}}, {IDRETRY}, {"1) Error reading sector"}, 121},
      {"ignore at the first read", {{30, -1}}, answered({IDIGNORE}, IDIGNORE), unmatched({"1) Error reading sector"}),
       121},
      {"abort later", {{60, -1}}, {IDABORT}, {"2) Error reading sector"}, 25},
      {"retry later", {{60, 2}}, {IDRETRY, IDRETRY}, {"2) Error reading sector", "2) Error reading sector"}, 121},
      // The second block repeats the first one's audio; at the next read
      // the overlap is missing again, and this time the user gives up.
      {"ignore later", {{60, -1}}, answered(answered({IDIGNORE}, IDIGNORE), IDABORT),
       unmatched(unmatched({"2) Error reading sector"})), 49},
  };
  for (const Case& c : cases) {
    boxes->Clear();
    platform::mscdex::FaultModel faults;
    faults.readErrors = c.errors;
    // Setting the source again for each case gives it its own faults, so the errors of one case
    // don't carry over to the next.
    UseDisc(disc, faults, true);
    for (int answer : c.answers) boxes->QueueAnswer(answer);
    const Wave wave = Dump(Params(30, 130));
    EXPECT_EQ(BoxTexts(), c.boxes) << c.name;
    EXPECT_EQ(wave.data.size(), c.frames * kFrame) << c.name;
    for (const auto& box : Boxes()) {
      // The overlap notice just informs and has an OK button, while the other boxes ask for a
      // decision.
      const UINT expected = box.text == noOverlap ? (MB_SYSTEMMODAL | MB_ICONSTOP) : (MB_SYSTEMMODAL | MB_ICONQUESTION | MB_ABORTRETRYIGNORE);
      EXPECT_EQ(box.type, expected) << c.name << ": " << box.text;
      EXPECT_EQ(box.caption, box.text == noOverlap ? "CD-Dump" : "CD-Error") << c.name;
    }
    if (std::string(c.name).starts_with("retry")) {
      EXPECT_EQ(wave.data, disc.Bytes(30 * kFrame, c.frames * kFrame)) << c.name;
    }
    if (std::string(c.name) == "ignore at the first read") {
      // The buffer as it was (silence), then the next read taken unshifted.
      auto expected = std::vector<BYTE>(25 * kFrame, 0);
      // The second read starts at 54 and its first frame is the overlap, so the audio goes on at
      // 55. Four blocks of 24 frames make the 96.
      const auto rest = disc.Bytes(55 * kFrame, 96 * kFrame);
      expected.insert(expected.end(), rest.begin(), rest.end());
      EXPECT_EQ(wave.data, expected);
    }
    if (std::string(c.name) == "ignore later") {
      auto expected = disc.Bytes(30 * kFrame, 25 * kFrame);
      // The buffer still holds the first read, sectors 30 to 55. Taken unshifted it drops its
      // first frame, so sectors 31 to 54 are written a second time.
      const auto repeated = disc.Bytes(31 * kFrame, 24 * kFrame);
      expected.insert(expected.end(), repeated.begin(), repeated.end());
      EXPECT_EQ(wave.data, expected);
    }
  }
}

TEST_F(ExtractionTest, JitteredReadsGiveAGapFreeRepeatFreeCopy) {
  auto long_disc = morvelo::test::WriteCueImage(dir, morvelo::test::MusicLikeAudio(1500, 77), {1500}, "LONG.CUE", "LONG.BIN");
  // FindStart looks in `disc`, so the member has to be the image that is being copied.
  disc = long_disc;
  // Two reads that are each off by up to 290 pairs differ by at most 580, within the 587 the
  // overlap search can find. At 500 they can differ by up to 1000, so some reads may have to be
  // repeated.
  for (int jitter : {290, 500}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      platform::mscdex::FaultModel faults;
      faults.jitterPairs = jitter;
      faults.seed = seed;
      UseDisc(disc, faults, true);
      boxes->Clear();
      const Wave wave = Dump(Params(200, 1400));
      // Makes sure there is enough data for the two frames FindStart compares.
      ASSERT_GT(wave.data.size(), 1200u * kFrame);
      const int64_t at = FindStart(wave.data, 200, jitter);
      ASSERT_EQ(wave.data, disc.Bytes(at, wave.data.size())) << "jitter " << jitter << ", seed " << seed;
      // The caption tells the two kinds of box apart: CD-Dump announces another read, CD-Error
      // asks the user to decide.
      for (const auto& box : Boxes()) EXPECT_EQ(box.caption, "CD-Dump") << "only re-reads, no prompt";
      if (jitter == 290) {
        EXPECT_TRUE(Boxes().empty()) << "the search window covers two reads' shifts";
      }
    }
  }
}

TEST_F(ExtractionTest, JitteredReadsInEveryChannelModeConvertTheSameStretch) {
  platform::mscdex::FaultModel faults;
  faults.jitterPairs = 290;
  faults.seed = 9;
  for (INT16 mode : {Mono, MonoPhase, Left, Right}) {
    for (INT16 bits : {8, 16}) {
      UseDisc(disc, faults, true);
      const Wave stereo = Dump(Params(20, 250));
      // The stereo copy is made first because its bytes can be located in the image, which
      // converted ones can't.
      const int64_t at = FindStart(stereo.data, 20, 290);
      // Setting the same seed again makes the second copy meet the same shifts, so both cover the
      // same stretch of the disc.
      UseDisc(disc, faults, true);
      const Wave converted = Dump(Params(20, 250, 44100, bits, mode));
      std::vector<BYTE> expected;
      trakdisc::ConvertSamples(disc.Bytes(at, stereo.data.size()), 44100, bits, mode, expected);
      EXPECT_EQ(converted.data, expected) << "mode " << mode << ", " << bits << " bits";
    }
  }
}

TEST_F(ExtractionTest, ShortNotesBetweenSilencesComeOutWhole) {
  // Jittered reads whose probe falls in digital silence: only the lengths
  // of the silences may differ from the disc.
  auto notes = morvelo::test::WriteCueImage(dir, morvelo::test::NotesBetweenSilences(2000, 31), {2000}, "NOTES.CUE",
                                            "NOTES.BIN");
  // Reduces audio to its sample pairs that are not zero, in order, so that two copies with
  // silences of different length still compare equal.
  auto sounding = [](const std::vector<BYTE>& bytes) {
    std::vector<uint32_t> pairs;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      uint32_t pair;
      std::memcpy(&pair, bytes.data() + i, 4);
      if (pair != 0) pairs.push_back(pair);
    }
    return pairs;
  };
  const auto onDisc = sounding(notes.audio);
  // The copy must hold at least the notes of the 1900 sectors asked for. It may hold more, because
  // unshifted reads would already take it to 1896 + 25 = 1921 frames.
  const size_t beforeEnd = sounding(std::vector<BYTE>(notes.audio.begin(), notes.audio.begin() + 1900 * kFrame)).size();
  // Guards against an image with so few notes that the comparisons would prove little.
  ASSERT_GT(beforeEnd, 10000u);
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    platform::mscdex::FaultModel faults;
    faults.jitterPairs = 290;
    faults.seed = seed;
    UseDisc(notes, faults, true);
    const Wave wave = Dump(Params(0, 1900));
    const auto copied = sounding(wave.data);
    ASSERT_GE(copied.size(), beforeEnd) << "seed " << seed << ": notes lost";
    ASSERT_LE(copied.size(), onDisc.size()) << "seed " << seed << ": notes repeated";
    // std::equal reads as many pairs from the disc's list as the copy has, which the check above
    // keeps within bounds.
    ASSERT_TRUE(std::equal(copied.begin(), copied.end(), onDisc.begin())) << "seed " << seed;
  }
}

TEST_F(ExtractionTest, ShortDosMemoryTakesTheFallBack) {
  // The usual 26 frames don't fit, but 20 do, and the 48 bytes beyond them are enough for what
  // else the copy allocates.
  platform::dpmi::SetFreeBytes(20 * kFrame + 16 + 32);
  const Wave wave = Dump(Params(0, 100));
  ASSERT_GE(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text,
            "Could not allocate DPMI-memory! I'll try less memory.\n\nPlease read help-file to solve this probleme!");
  EXPECT_EQ(Boxes()[1].text, "Allocated memory with 47040 bytes = 20 frames");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Boxes()[i].caption, "Info");
    EXPECT_EQ(Boxes()[i].type, MB_ICONINFORMATION);
    EXPECT_EQ(Boxes()[i].owner, kOwner);
  }
  // One of the 20 frames in the buffer is the extra one each read takes, which leaves 19. Reads
  // then start 18 apart, and six of them give 19 + 5 * 18 = 109 frames.
  EXPECT_EQ(trakdisc::FramesPerRead(), 19);
  EXPECT_EQ(ReadStarts(), (std::vector<LONG>{0, 18, 36, 54, 72, 90}));
  EXPECT_EQ(wave.data, disc.Bytes(0, (19 + 5 * 18) * kFrame));

  // The smaller reads stay for the next copy, which needs no fall-back.
  boxes->Clear();
  requests.clear();
  Dump(Params(0, 30));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ReadStarts(), (std::vector<LONG>{0, 18}));
}

TEST_F(ExtractionTest, NoMemoryCreatesNoFile) {
  struct Case {
    DWORD free;
    std::vector<std::string> texts;
  };
  // Three frames are too few even for the fall-back. In the second case the read buffer fits
  // exactly, with 16 bytes to spare, and it is the next allocation that fails.
  const Case cases[] = {
      {3 * kFrame, {"Could not allocate DPMI-memory! I'll try less memory.\n\nPlease read help-file to solve this probleme!",
                    "No memory! Operation aborted!"}},
      {26 * kFrame + 16, {"Could not allocate memory for BL"}},
  };
  for (const Case& c : cases) {
    boxes->Clear();
    platform::dpmi::SetFreeBytes(c.free);
    auto params = Params(0, 100);
    // Called directly and not through Dump, which would report the missing file as a failure.
    DUMPCDAUDIOSECTORS(kOwner, &params);
    EXPECT_EQ(BoxTexts(), c.texts);
    EXPECT_EQ(Boxes().back().caption, "Error");
    EXPECT_FALSE(std::filesystem::exists(params.path));
    EXPECT_TRUE(requests.empty());
    // DOS memory is handed out in 16-byte paragraphs, hence the rounding. The buffer that was
    // allocated before the second case failed has to be free again.
    EXPECT_EQ(platform::dpmi::FreeBytes(), c.free / 16 * 16) << "every block given back";
  }
}

TEST_F(ExtractionTest, AnOutputFileThatCannotBeMadeIsRefusedBeforeReading) {
  auto params = Params(0, 100);
  std::strcpy(params.path, Path("no such folder/COPY.WAV").c_str());
  DUMPCDAUDIOSECTORS(kOwner, &params);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find(params.path), std::string::npos) << Boxes()[0].text;
  EXPECT_EQ(Boxes()[0].caption, "Error");
  EXPECT_EQ(Boxes()[0].type, MB_ICONSTOP);
  EXPECT_TRUE(requests.empty());
  // The file is created before the progress display opens, so a refused path leaves no display to
  // close.
  EXPECT_TRUE(progress->begins.empty());
  EXPECT_EQ(platform::dpmi::FreeBytes(), platform::dpmi::kDefaultFree);
}

TEST_F(ExtractionTest, AFailedWriteIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
  auto params = Params(0, 100);
  // This device opens normally but fails each write with "no space left". Dump isn't used here,
  // since reading the device back would bring zeros without end.
  std::strcpy(params.path, "/dev/full");
  DUMPCDAUDIOSECTORS(kOwner, &params);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Could not write to the file\n/dev/full\n\nThe copy is incomplete.");
  EXPECT_EQ(Boxes()[0].caption, "Error");
  // The display is closed after a failed write too.
  EXPECT_EQ(progress->ends, 1);
  EXPECT_EQ(platform::dpmi::FreeBytes(), platform::dpmi::kDefaultFree);
}

// A copy over an existing file on a disk that fills half way: reported, and
// the old file is kept whole with nothing left beside it.
TEST_F(ExtractionTest, AFailedCopyOverAFileKeepsTheOldFile) {
  const auto params = Params(0, 100);
  const std::vector<uint8_t> old(5000, 0x5A);
  morvelo::test::WriteFileBytes(params.path, old);
  const auto names = morvelo::test::FolderNames(dir.string());
  // The full copy would need 284,636 bytes, so 20,000 stops it within the first block. The old
  // file's 5000 bytes were written before the limit applies.
  const int status = morvelo::test::RunWithFileSizeLimit(20000, [&] {
    auto copy = params;
    DUMPCDAUDIOSECTORS(kOwner, &copy);
    // The check is turned into a status, 0 for exactly one box with the expected text, which is
    // compared below.
    return Boxes().size() == 1 && Boxes()[0].text.find("The copy is incomplete.") != std::string::npos ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "the failure is shown";
  EXPECT_EQ(ReadFileBytes(params.path), old);
  // The same names as before mean that no temporary file stayed in the folder.
  EXPECT_EQ(morvelo::test::FolderNames(dir.string()), names);
}

TEST_F(ExtractionTest, ReadsOnlyWhileADumpRunsAndTheStartUpMemoryTest) {
  // Bit 15 of a driver status word is the error flag. Outside a dump the call must fail by itself,
  // without sending a request to the driver.
  EXPECT_EQ(GETCDSECTOR(0, 26) & 0x8000, 0x8000);
  EXPECT_TRUE(requests.empty());

  TESTDPMIMEMORY();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(platform::dpmi::FreeBytes(), platform::dpmi::kDefaultFree);
  // 9392 bytes, one paragraph short of four frames, is already too little for the start-up test.
  // With the default amount it stayed silent and gave its memory back.
  platform::dpmi::SetFreeBytes(4 * kFrame - 16);
  TESTDPMIMEMORY();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "No free DPMI-memory!\nWill be impossible to save CD-Audio.\nLook forward for new versions.");
  EXPECT_EQ(Boxes()[0].caption, "Info");
  EXPECT_EQ(Boxes()[0].type, MB_ICONINFORMATION);
}

}  // namespace
