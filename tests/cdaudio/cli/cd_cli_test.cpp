// "morvelo-cli cd" as a script runs it: exit status, what it says on
// standard error, and the file it leaves.
#include <gtest/gtest.h>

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

struct Outcome {
  int status;
  std::string out, err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CdCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("cd-cli-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "root");
    setenv("MORVELO_ROOT", (folder / "root").c_str(), 1);
    disc = morvelo::test::WriteCueImage(folder, morvelo::test::MusicLikeAudio(400, 12), {150, 250});
  }
  void TearDown() override {
    std::error_code ignored;
    if (!HasFailure()) fs::remove_all(folder, ignored);
  }

  Outcome Cli(const std::string& arguments) {
    const std::string command = std::string("'") + MORVELO_CLI + "' cd " + arguments + " > '" +
                                (folder / "out.txt").string() + "' 2> '" + (folder / "err.txt").string() + "' < /dev/null";
    const int status = std::system(command.c_str());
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
  ASSERT_GE(audio.size(), 250u * kFrame);
  bool found = false;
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
  const Case cases[] = {
      {" --read-errors 60", 1, 3, "[Abort]"},
      {" --read-errors 60:2", 0, 2, nullptr},
      {" --read-errors 60 --on-error ignore", 0, 3, "[Ignore]"},
  };
  for (const Case& c : cases) {
    const Outcome run = Cli("rip '" + Out() + "'" + Source() + " --start 10 --end 140 -q" + c.options);
    EXPECT_EQ(run.status, c.status) << c.options << "\n" << run.err;
    EXPECT_EQ(Count(run.err, "CD-Error: 2) Error reading sector [Retry]"), c.retries) << c.options << "\n" << run.err;
    if (c.last) {
      EXPECT_NE(run.err.find(std::string("2) Error reading sector ") + c.last), std::string::npos) << run.err;
    }
    const std::string file = Slurp(Out());
    ASSERT_GE(file.size(), 44u) << c.options;
    uint32_t dataSize;
    std::memcpy(&dataSize, file.data() + 40, 4);
    EXPECT_EQ(dataSize, file.size() - 44) << "the header is finished on every way out";
    if (c.status == 0 && !c.last) {
      EXPECT_EQ(Audio(), disc.Bytes(10 * kFrame, Audio().size())) << "the retried copy";
    }
  }
}

TEST_F(CdCommandTest, BadUsageAndFilesThatCannotBeMade) {
  for (const char* options : {" --track 1 --bits 12", " --track 1 --rate 32000", " --track 1 --channels surround",
                              " --start 5", " --track 1 --start 5 --end 9", " --track 1 --on-error shrug",
                              " --track 1 --frames-per-read 40"}) {
    const Outcome run = Cli("rip '" + Out() + "'" + Source() + options);
    EXPECT_EQ(run.status, 2) << options << "\n" << run.err;
    EXPECT_FALSE(fs::exists(Out())) << options;
  }
  const Outcome missingTrack = Cli("rip '" + Out() + "'" + Source() + " --track 3");
  EXPECT_EQ(missingTrack.status, 1);
  EXPECT_NE(missingTrack.err.find("tracks 1 to 2"), std::string::npos) << missingTrack.err;

  const Outcome noFolder = Cli("rip '" + (folder / "missing" / "X.WAV").string() + "'" + Source() + " --track 1");
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("Could not create the file"), std::string::npos) << noFolder.err;
}

}  // namespace
