// "morvelo-cli cd" as a script runs it: exit status, what it says on
// standard error, and the file it leaves.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "disc_image.h"

namespace {

namespace fs = std::filesystem;
using morvelo::test::kFrame;

// Runs the command-line tool through the shell on generated disc images and judges it by exit
// status, captured output and the files it writes. CdCommandTest sets up a two-track disc and a
// private settings folder, Cli turns one command into an Outcome, and Audio strips the WAV header
// so that the samples can be compared with the image. VerifiedCopyTest adds a three-track disc for
// the checks of ranges, checksums and verification. Each Cli call overwrites the captured output
// of the one before, and most rips share one output path, so a test has to look at a result before
// its next run.
struct Outcome {
  int status;
  std::string out, err;
};

// A file that can't be opened comes back as an empty string, so a missing output shows up as a
// failed comparison in the test.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CdCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    folder = fs::temp_directory_path() / ("cd-cli-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "root");
    // The tool inherits this variable from the test process and so reads its settings from the
    // test's own root, not from the user's.
    setenv("MORVELO_ROOT", (folder / "root").c_str(), 1);
    disc = morvelo::test::WriteCueImage(folder, morvelo::test::MusicLikeAudio(400, 12), {150, 250});
  }
  void TearDown() override {
    std::error_code ignored;
    // A failed test keeps its folder so that the captured output and the copy can be examined.
    // With the error_code argument, a removal that fails doesn't throw.
    if (!HasFailure()) fs::remove_all(folder, ignored);
  }

  // `before` is shell text that runs ahead of the tool in the same shell, so a limit set there
  // holds for this one command. Paths are put in single quotes and must not contain one
  // themselves. Standard input is /dev/null, so a tool that waited for an answer would get end of
  // file instead of hanging the test.
  Outcome Cli(const std::string& arguments, const std::string& before = "") {
    const std::string command = before + "'" + MORVELO_CLI + "' cd " + arguments + " > '" +
                                (folder / "out.txt").string() + "' 2> '" + (folder / "err.txt").string() + "' < /dev/null";
    const int status = std::system(command.c_str());
    // -1 stands for a command that did not exit normally, which matches none of the statuses the
    // tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(folder / "out.txt"), Slurp(folder / "err.txt")};
  }

  std::string Source() const { return " --source '" + disc.cue + "'"; }
  std::string Out() const { return (folder / "COPY.WAV").string(); }
  std::vector<uint8_t> Audio() const {
    const std::string bytes = Slurp(Out());
    return bytes.size() < 44 ? std::vector<uint8_t>{} : std::vector<uint8_t>(bytes.begin() + 44, bytes.end());
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  fs::path folder;
  morvelo::test::TestDisc disc;
};

TEST_F(CdCommandTest, TableOfContents) {
  const Outcome run = Cli("toc" + Source());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Tracks 1 to 2"), std::string::npos) << run.out;
  // Times are minutes, seconds and frames of 1/75 second, and the start includes the two-second
  // lead of 150 frames. Track 2 begins at sector 150, so 150 + 150 = 300 frames gives 0:04.00. Its
  // 250 sectors are 3 seconds and 25 frames. The end is 400 + 150 = 550 frames, or 0:07.25.
  EXPECT_NE(run.out.find("    2    0:04.00    0:03.25"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  End    0:07.25"), std::string::npos) << run.out;

  // Without --source: what the layer's settings name.
  std::ofstream(folder / "root" / "PLATFORM.INI") << "[cdrom]\nsource=" << disc.cue << "\n";
  EXPECT_NE(Cli("toc").out.find("Tracks 1 to 2"), std::string::npos);

  const Outcome none = Cli("toc --source none");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("Drive not ready!"), std::string::npos) << none.err;
  EXPECT_EQ(Cli("toc --source '" + (folder / "nothing.cue").string() + "'").status, 1);
}

TEST_F(CdCommandTest, JitteredRipOfATrackIsTheImage) {
  const Outcome run = Cli("rip '" + Out() + "'" + Source() + " --track 2 --simulate-jitter 290 --seed 5 --frames-per-read 12 -q");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto audio = Audio();
  ASSERT_EQ(audio.size(), 250u * kFrame) << "exactly the track, not the rest of the last block";
  bool found = false;
  // The first read may itself be shifted by up to 290 sample pairs, so the copy can start that far
  // to either side of sector 150. All 581 shifts are tried, at 4 bytes a pair, and the whole track
  // has to match at one of them.
  for (int pairs = -290; pairs <= 290 && !found; ++pairs)
    found = audio == disc.Bytes(150 * kFrame + pairs * 4, audio.size());
  EXPECT_TRUE(found);
}

TEST_F(CdCommandTest, PromptsAreRetriedThreeTimesThenAnsweredAsAsked) {
  struct Case {
    const char* options;
    int status;
    int retries;
    const char* last;  // the answer after the retries, or nullptr
  };
  // An error without a count outlasts the three retries, and --on-error then decides: the first
  // case shows abort as the default, the third ignores and still succeeds. With ":2" the sector
  // fails twice, so the third try reads it and no final answer is printed.
  const Case cases[] = {
      {" --read-errors 60", 1, 3, "[Abort]"},
      {" --read-errors 60:2", 0, 2, nullptr},
      {" --read-errors 60 --on-error ignore", 0, 3, "[Ignore]"},
  };
  for (const Case& c : cases) {
    const Outcome run = Cli("rip '" + Out() + "'" + Source() + " --start 10 --end 140 -q" + c.options);
    EXPECT_EQ(run.status, c.status) << c.options << "\n" << run.err;
    // The answer is part of the text searched for, so the closing [Abort] or [Ignore] line and the
    // overlap prompts that follow an ignored read are not counted.
    EXPECT_EQ(Count(run.err, "CD-Error: 2) Error reading sector [Retry]"), c.retries) << c.options << "\n" << run.err;
    if (c.last) {
      EXPECT_NE(run.err.find(std::string("2) Error reading sector ") + c.last), std::string::npos) << run.err;
    }
    const std::string file = Slurp(Out());
    ASSERT_GE(file.size(), 44u) << c.options;
    uint32_t dataSize;
    // In a 44-byte WAV header the size of the data chunk is at bytes 40 to 43. It must equal the
    // rest of the file even after an abort.
    std::memcpy(&dataSize, file.data() + 40, 4);
    EXPECT_EQ(dataSize, file.size() - 44) << "the header is finished on every way out";
    // The content is compared just for the copy that recovered by retrying, because an ignored
    // read leaves other audio in the file.
    if (c.status == 0 && !c.last) {
      EXPECT_EQ(Audio(), disc.Bytes(10 * kFrame, Audio().size())) << "the retried copy";
    }
  }
}

TEST_F(CdCommandTest, BadUsageAndFilesThatCannotBeMade) {
  // Each of these is wrong on the command line itself: an unsupported value, a start without an
  // end, or a track together with a range. Such errors give status 2 and leave no output file,
  // while failures met during the work give status 1.
  for (const char* options : {" --track 1 --bits 12", " --track 1 --rate 32000", " --track 1 --channels surround",
                              " --start 5", " --track 1 --start 5 --end 9", " --track 1 --on-error shrug",
                              " --track 1 --frames-per-read 40"}) {
    const Outcome run = Cli("rip '" + Out() + "'" + Source() + options);
    EXPECT_EQ(run.status, 2) << options << "\n" << run.err;
    EXPECT_FALSE(fs::exists(Out())) << options;
  }
  // The option is well formed, and it takes the disc's contents to find that track 3 does not
  // exist, hence status 1 and not 2.
  const Outcome missingTrack = Cli("rip '" + Out() + "'" + Source() + " --track 3");
  EXPECT_EQ(missingTrack.status, 1);
  EXPECT_NE(missingTrack.err.find("tracks 1 to 2"), std::string::npos) << missingTrack.err;

  const Outcome noFolder = Cli("rip '" + (folder / "missing" / "X.WAV").string() + "'" + Source() + " --track 1");
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("can't create " + (folder / "missing" / "X.WAV").string() + ": No such file or directory"),
            std::string::npos)
      << noFolder.err;
}

using morvelo::test::BitwiseCrc32;

std::string Hex(uint32_t value) {
  char text[16];
  // Eight upper-case digits with leading zeros, so 0x1A2B becomes 00001A2B, the form the output
  // and the log use.
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// What whipper's accuraterip-checksum says of a file: v1 and v2 in hex.
std::string AccurateRip(const fs::path& file, int track, int tracks, const fs::path& folder) {
  std::string both;
  for (const char* version : {"--accuraterip-v1", "--accuraterip-v2"}) {
    // The track number and the track count matter to the result, because AccurateRip leaves out
    // samples at the start of the first track and at the end of the last one. Error output goes to
    // the same file, so that it can be returned below.
    const std::string command = std::string("accuraterip-checksum ") + version + " '" + file.string() + "' " +
                                std::to_string(track) + " " + std::to_string(tracks) + " > '" +
                                (folder / "ar.txt").string() + "' 2>&1";
    // The failure text is returned in place of the checksums. It can't match the tool's line, so
    // the caller's check fails and shows the reason.
    if (std::system(command.c_str()) != 0) return "accuraterip-checksum failed: " + Slurp(folder / "ar.txt");
    std::string value = Slurp(folder / "ar.txt");
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
    // Upper case, to agree with the digits the tool prints.
    for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    both += (both.empty() ? "v1 " : "  v2 ") + value;
  }
  return both;
}

class VerifiedCopyTest : public CdCommandTest {
 protected:
  void SetUp() override {
    CdCommandTest::SetUp();
    // Both images use the default file names, so the second needs a folder of its own or it would
    // overwrite the first.
    fs::create_directories(folder / "three");
    three = morvelo::test::WriteCueImage(folder / "three", morvelo::test::MusicLikeAudio(300, 21), {100, 120, 80});
  }
  std::string Three() const { return " --source '" + three.cue + "'"; }
  std::vector<uint8_t> Data(const fs::path& file) const {
    const std::string bytes = Slurp(file);
    return bytes.size() < 44 ? std::vector<uint8_t>{} : std::vector<uint8_t>(bytes.begin() + 44, bytes.end());
  }
  morvelo::test::TestDisc three;
};

TEST_F(VerifiedCopyTest, EveryTrackWithItsChecksumsAtEveryReadOffset) {
  ASSERT_EQ(std::system("command -v accuraterip-checksum > /dev/null"), 0)
      << "accuraterip-checksum (Debian package whipper) is needed";
  // Each value is the sector after a track's last one. With the starts 0, 100 and 220 they give
  // lengths of 100, 120 and 80 sectors.
  const std::vector<int32_t> ends = {100, 220, 300};
  // The offsets cover no shift, a small one each way, and one longer than a sector: 667 samples
  // are 588 + 79. With -6 the first track begins before the disc does, and with a positive offset
  // the last one runs past its end.
  for (const long offset : {0L, 6L, -6L, 667L}) {
    const fs::path out = folder / ("offset" + std::to_string(offset));
    const Outcome run = Cli("rip --all '" + out.string() + "'" + Three() + " --read-offset " + std::to_string(offset) +
                            " --log '" + (out / "rip.log").string() + "' -q");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = Slurp(out / "rip.log");
    // std::to_string writes the minus sign itself, so a plus is added for zero and above: +0,
    // +667, -6.
    EXPECT_NE(log.find("Read offset correction: " + std::string(offset >= 0 ? "+" : "") + std::to_string(offset) +
                       " samples"),
              std::string::npos)
        << log;
    for (int t = 1; t <= 3; ++t) {
      const fs::path file = out / ("0" + std::to_string(t) + ".wav");
      const auto data = Data(file);
      const int32_t start = three.trackStarts[t - 1];
      // Exactly the track, moved by the offset; silence off the disc.
      ASSERT_EQ(data.size(), static_cast<size_t>(ends[t - 1] - start) * kFrame) << file;
      // An offset counts samples of 4 bytes, 588 to a sector. For track 2 at -6 the copy starts at
      // byte (100 * 588 - 6) * 4 = 235176 of the image, 24 bytes before the track.
      EXPECT_TRUE(data == three.Bytes((start * 588LL + offset) * 4, data.size())) << file;
      // The expected checksums are computed from the file on disk by other code than the tool's,
      // so the tool can't pass by reporting on data it did not write.
      const std::string line = "Track " + std::to_string(t) + "  CRC32 " + Hex(BitwiseCrc32(data)) + "  AccurateRip " +
                               AccurateRip(file, t, 3, folder) + "\n";
      EXPECT_NE(run.out.find(line), std::string::npos) << "offset " << offset << ": " << line << run.out;
      EXPECT_NE(log.find("Copy CRC:        " + Hex(BitwiseCrc32(data))), std::string::npos) << log;
      // The log names the last sector inclusively: track 2 is listed as 100 to 219.
      EXPECT_NE(log.find("Sectors:         " + std::to_string(start) + " to " + std::to_string(ends[t - 1] - 1)),
                std::string::npos)
          << log;
    }
  }
}

TEST_F(VerifiedCopyTest, ExactlyTheSectorsAskedFor) {
  struct Case {
    const char* options;
    int32_t from, sectors;
    size_t bytesPerSector;
  };
  // --end is exclusive, so 290 to 300 is ten sectors. The converted cases both come to 294 bytes a
  // sector: 588 samples at half the rate are 294 single bytes in 8-bit mono, and at a quarter of
  // the rate they are 147 samples of two bytes.
  const Case cases[] = {
      {" --track 2", 100, 120, kFrame},
      {" --start 10 --end 140", 10, 130, kFrame},
      {" --start 290 --end 300 --frames-per-read 7", 290, 10, kFrame},
      {" --start 5 --end 6", 5, 1, kFrame},
      {" --track 3 --bits 8 --channels mono --rate 22050", 220, 80, 294},
      {" --track 1 --rate 11025 --channels left --read-offset 30", 0, 100, 294},
  };
  for (const Case& c : cases) {
    const Outcome run = Cli("rip '" + Out() + "'" + Three() + c.options + " -q");
    ASSERT_EQ(run.status, 0) << c.options << "\n" << run.err;
    const auto data = Audio();
    EXPECT_EQ(data.size(), c.sectors * c.bytesPerSector) << c.options;
    // Converted audio has no counterpart in the image, so for those cases the size is what is
    // checked.
    if (c.bytesPerSector == kFrame) {
      EXPECT_TRUE(data == three.Bytes(c.from * int64_t{kFrame}, data.size())) << c.options;
    }
  }
  // The range past the lead-out is silence, and no read goes there.
  const Outcome past = Cli("rip '" + Out() + "'" + Three() + " --start 295 --end 310 -q");
  ASSERT_EQ(past.status, 0) << past.err;
  // Sectors 295 to 299 are music and the other ten are silence, 15 in all.
  EXPECT_TRUE(Audio() == three.Bytes(295 * int64_t{kFrame}, 15 * kFrame));
}

TEST_F(VerifiedCopyTest, VerifyCatchesAReadThatWentWrongOnce) {
  const Outcome clean = Cli("rip '" + Out() + "'" + Three() + " --track 2 --verify --log '" +
                            (folder / "clean.log").string() + "' -q");
  ASSERT_EQ(clean.status, 0) << clean.err;
  const std::string cleanLog = Slurp(folder / "clean.log");
  EXPECT_NE(cleanLog.find("Copy mode:              test and copy"), std::string::npos) << cleanLog;
  // The CRC of the test read has to be that of the file that was kept.
  EXPECT_NE(cleanLog.find("Test CRC:        " + Hex(BitwiseCrc32(Audio()))), std::string::npos) << cleanLog;
  EXPECT_NE(cleanLog.find("Verified:        yes\n  Result:          copies match"), std::string::npos) << cleanLog;

  // Sector 130 fails 48 times: the test read's four tries, then the 44
  // reads again of the dejitter search (four rounds of eleven), until the
  // block is taken as it stands, wrong. The copy reads it at once.
  const Outcome flaky = Cli("rip '" + Out() + "'" + Three() + " --track 2 --verify --read-errors 130:48 --on-error ignore" +
                            " --log '" + (folder / "flaky.log").string() + "' -q");
  // A mismatch fails the command even though the copy it keeps is correct.
  EXPECT_EQ(flaky.status, 1) << flaky.err;
  EXPECT_NE(flaky.err.find("copies differ"), std::string::npos) << flaky.err;
  EXPECT_TRUE(Audio() == three.Bytes(100 * int64_t{kFrame}, 120 * kFrame)) << "the copy is the second read";
  const std::string log = Slurp(folder / "flaky.log");
  // The log counts the four tries that led to the prompt's final answer, not the 44 silent reads
  // of the search.
  EXPECT_NE(log.find("Read errors:     4 (retries "), std::string::npos) << log;
  EXPECT_NE(log.find("Result:          copies differ"), std::string::npos) << log;
  EXPECT_NE(log.find("Source:                 simulated drive on image " + three.cue), std::string::npos) << log;

  // Without --verify nothing is compared and the log says so.
  const Outcome once = Cli("rip '" + Out() + "'" + Three() + " --track 2 --log '" + (folder / "once.log").string() + "' -q");
  EXPECT_EQ(once.status, 0) << once.err;
  EXPECT_NE(Slurp(folder / "once.log").find("Verified:        no"), std::string::npos);
}

TEST_F(VerifiedCopyTest, AFailedCopyLeavesTheOldFileAsItWas) {
  std::ofstream(Out(), std::ios::binary) << "the user's own file";
  // Too big for the limit: the library's copy cannot be written.
  const Outcome run = Cli("rip '" + Out() + "'" + Three() + " --track 2 -q", "ulimit -f 200; ");
  // The track needs 282,240 bytes, and 200 blocks are 102,400 or 204,800 bytes, depending on
  // whether the shell counts in units of 512 or 1024. Going over the limit raises SIGXFSZ, which
  // ends a process by default, so status 1 also shows that the tool lived on to report the
  // failure.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Slurp(Out()), "the user's own file");
  EXPECT_NE(run.err.find("Could not write to the file"), std::string::npos) << run.err;
  // The folder rightly holds the images and the captured output, so a leftover is recognised by
  // its leading dot.
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary was left: " << entry.path();
}

TEST_F(VerifiedCopyTest, FoldersNamedBeyondAscii) {
  // The library takes Windows-1252 names: one that converts, and one that
  // cannot, whose library copy is made in the temporary folder instead.
  for (const char* name : {"Bj\xc3\xb6rk", "\xe6\x97\xa5\xe6\x9c\xac"}) {
    const fs::path out = folder / name;
    const Outcome run = Cli("rip --all '" + out.string() + "'" + Three() + " -q");
    ASSERT_EQ(run.status, 0) << name << "\n" << run.err;
    EXPECT_TRUE(Data(out / "02.wav") == three.Bytes(100 * int64_t{kFrame}, 120 * kFrame)) << name;
  }
}

TEST_F(VerifiedCopyTest, SheetsThatBreakTheRulesAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 70 AUDIO\n    INDEX 01 00:01:00\n", "line 4: TRACK 70"},
      {"  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n", "starts past the end"},
  };
  for (const auto& [tracks, message] : cases) {
    std::ofstream(folder / "three" / "BAD.CUE", std::ios::trunc) << "FILE \"DISC.BIN\" BINARY\n" << tracks;
    const Outcome run = Cli("toc --source '" + (folder / "three" / "BAD.CUE").string() + "'");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // A track that starts past the end would have a negative length, and it must not be printed as
    // a time.
    EXPECT_EQ(run.out.find("-1:"), std::string::npos) << run.out;
  }
}

}  // namespace
