// The engine commands on the files people have: each input is refused with
// the reader's message, or converted to 8-bit mono with one line saying so,
// or (8-bit mono, and everything under --raw) handed to the engine as it is,
// giving what the engine run in this process gives, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "processing/filter.h"
#include "processing/optimize.h"
#include "processing/timeexpand.h"
#include "wave/current_wave.h"

namespace {

using namespace clitest;
namespace fs = std::filesystem;
using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;

// Feeds the engine commands inputs of several formats and compares the results with the engine
// called directly in this process. The fixture writes the common inputs and points TMPDIR at a
// folder of its own, which the child inherits and which must be empty again at the end. Its Engine
// helpers produce the expected bytes by way of engine.wav and the engine's global CurrentWave, so
// they run one after another and return a copy of the bytes. Inputs that need sox or lame join in
// only where those programs are found, which is what this function asks the shell.
bool Have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0; }

// What soxi prints for one flag ("-b" bits, "-c" channels, "-r" rate), or
// "" when sox cannot read the file.
std::string Soxi(const std::string& flag, const std::string& path) {
  // The path stands in single quotes for the shell, and complaints are dropped, so a file that sox
  // cannot read simply yields no text.
  FILE* pipe = popen(("soxi " + flag + " '" + path + "' 2>/dev/null").c_str(), "r");
  std::string out;
  // Longer output is collected in pieces of up to 63 characters.
  char buffer[64];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// 16-bit samples of a tone, `channels` interleaved (the right one silent).
std::vector<uint8_t> Tone16(int frames, int channels, double rate) {
  // The length in seconds is frames / rate, so 22050 frames at 44100 Hz last 0.5 s.
  std::vector<uint8_t> out;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // Channel 0 carries the tone at a peak of 12000, far from the 16-bit limit; further channels
      // get zeros.
      const auto v = static_cast<int16_t>(c ? 0 : std::lround(12000 * std::sin(2 * M_PI * 440 * i / rate)));
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
  return out;
}

// Adds to the command-line fixture a private folder for temporary files, a set of inputs and the
// engine's own results to compare with.
class EngineInputTest : public CliTest {
 protected:
  // The folder is inspected before the base class takes over, so a temporary left by a run fails
  // the test that caused it. TMPDIR is then removed, or later tests in this process would hand
  // their children a path that belongs to this one.
  void TearDown() override {
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "a temporary file was left behind";
    unsetenv("TMPDIR");
    CliTest::TearDown();
  }
  // The base class goes first because the paths below are built on its folder.
  void SetUp() override {
    CliTest::SetUp();
    // The CLI's temporary files go to a folder of the test's own.
    fs::create_directories(dir / "tmp");
    // Set in this process; Start passes the environment on, so each child sees it.
    setenv("TMPDIR", Path("tmp").c_str(), 1);
    // One second of 8-bit mono, the format the engine gets without conversion. The --duration and
    // --tempo cases below count on that length.
    WriteFileBytes(Path("m8.wav"), Wave(Tune(22050), 1, 22050, 8));
    // Half a second of 16-bit stereo: 22050 frames of 4 bytes, 88200 bytes of data.
    WriteFileBytes(Path("cd.wav"), Wave(Tone16(22050, 2, 44100), 2, 44100, 16));
    WriteFileBytes(Path("hi.wav"), Wave(Tone16(48000, 1, 96000), 1, 96000, 16));
    WriteFileBytes(Path("notes.txt"), {'s', 'o', 'n', 'g', '\n'});
  }

  // The engine in this process on `in`, its output's bytes.
  std::vector<uint8_t> EngineStretch(const std::string& in, int ratio) {
    // The commands that are compared give no --mode, so the engine has to run in mode 0 here too.
    SelectQualityMode(0);
    EXPECT_EQ(TimeExpandFile(0, Path("engine.wav").c_str(), in.c_str(), static_cast<INT16>(ratio)), 1);
    return ReadFileBytes(Path("engine.wav"));
  }
  // Loads the file into the global CurrentWave, lets `change` work on it in place, saves it and
  // releases it. The order matters: the bytes are saved before the release, and the release leaves
  // the global free for the next load.
  template <typename Change>
  std::vector<uint8_t> EngineInMemory(const std::string& in, Change change) {
    EXPECT_EQ(LoadWaveFile(in.c_str(), &CurrentWave), 1);
    change();
    EXPECT_EQ(SaveWaveFile(Path("engine.wav").c_str(), &CurrentWave), 1);
    ReleaseWave(&CurrentWave);
    return ReadFileBytes(Path("engine.wav"));
  }
  std::vector<uint8_t> EngineFilter(const std::string& in) {
    return EngineInMemory(in, [] {
      // The edges 100 and 800 match the options given to the program. The 22050 is fixed, also for
      // cd.wav with its 44100 Hz, and the --raw case below expects the program to do the same.
      BandPassFilter(0, CurrentWave.samples, static_cast<LONG>(CurrentWave.sampleLength), 100, 800, 22050);
    });
  }
  std::vector<uint8_t> EngineOptimize(const std::string& in) {
    // Takes no arguments: it works on the wave that EngineInMemory has just loaded.
    return EngineInMemory(in, [] { OptimizeVolume(); });
  }
};

TEST_F(EngineInputTest, RefusedOrConvertedToEightBitMono) {
  // File name and the description expected in the message. An entry with no description is one
  // that must be refused.
  std::vector<std::pair<std::string, std::string>> files = {
      {"notes.txt", ""},
      {"cd.wav", "16-bit stereo 44100 Hz"},
      {"hi.wav", "16-bit mono 96000 Hz"},
  };
  if (Have("sox")) {
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 '" + Path("tone.flac") + "' synth 0.5 sine 440").c_str()), 0);
    files.emplace_back("tone.flac", "FLAC 16-bit mono 48000 Hz");
    // A rate below 22050 Hz, to show that the working copy is not brought up to 22050: it keeps
    // 11025.
    ASSERT_EQ(std::system(("sox -n -r 11025 -c 1 -b 16 '" + Path("low.wav") + "' synth 0.5 sine 440").c_str()), 0);
    files.emplace_back("low.wav", "16-bit mono 11025 Hz");
  }
  if (Have("lame")) {
    WriteFileBytes(Path("for-mp3.wav"), Wave(Tone16(22050, 1, 44100), 1, 44100, 16));
    ASSERT_EQ(std::system(("lame --quiet '" + Path("for-mp3.wav") + "' '" + Path("tone.mp3") + "'").c_str()), 0);
    files.emplace_back("tone.mp3", "MP3 mono 44100 Hz");
  }

  struct Command {
    std::vector<std::string> words;  // IN and OUT follow the first
    bool keepsSixteenBit;            // optimize: 16-bit PCM WAVE stays as it is
  };
  // Every command meets every file, so an input added above is tried with all three.
  const Command commands[] = {
      {{"stretch", "--ratio", "150"}, false},
      {{"filter", "--low", "100", "--high", "800"}, false},
      {{"optimize"}, true},
  };
  for (const Command& command : commands)
    for (const auto& [file, description] : files) {
      const std::string in = Path(file);
      // Puts the command line together as command, IN, OUT, options: the first entry becomes
      // stretch IN out.wav --ratio 150.
      std::vector<std::string> args{command.words[0], in, Path("out.wav")};
      args.insert(args.end(), command.words.begin() + 1, command.words.end());
      const std::string label = command.words[0] + " " + file;
      // Clears the previous round's result; otherwise the check that a refused input leaves no
      // file would find the old one.
      fs::remove(Path("out.wav"));
      const Result r = Run(args);
      if (description.empty()) {
        EXPECT_EQ(r.status, 1) << label;
        // Compared whole, so a further line on stderr would fail as well.
        EXPECT_EQ(r.err, "morvelo-cli: can't read " + in + ": This is not a WAVE file.\n") << label;
        EXPECT_FALSE(fs::exists(Path("out.wav"))) << label;
        continue;
      }
      ASSERT_EQ(r.status, 0) << label << "\n" << r.err;
      const auto out = ReadFileBytes(Path("out.wav"));
      const RiffWaveHeader h = HeaderOf(out);
      // Only optimize works on 16-bit samples directly, and only when they come in a WAVE file.
      // The file name decides here: cd.wav, hi.wav and low.wav are kept, while the FLAC and MP3
      // inputs are converted even for optimize.
      const bool kept = command.keepsSixteenBit && file.find(".wav") != std::string::npos;
      if (kept) {
        // No conversion took place, so there must be no line announcing one.
        EXPECT_EQ(r.err.find("working on"), std::string::npos) << label << "\n" << r.err;
        EXPECT_EQ(h.bitsPerSample, 16) << label;
        continue;
      }
      // Sources at 44100, 48000 and 96000 Hz come down to 22050; the 11025 Hz one stays.
      const long rate = description.find("11025") != std::string::npos ? 11025 : 22050;
      EXPECT_NE(r.err.find("morvelo-cli: " + in + " is " + description + "; working on an 8-bit mono " +
                           std::to_string(rate) + " Hz copy\n"),
                std::string::npos)
          << label << "\n" << r.err;
      EXPECT_EQ(h.bitsPerSample, 8) << label;
      EXPECT_EQ(h.channels, 1) << label;
      EXPECT_EQ(h.samplesPerSec, static_cast<DWORD>(rate)) << label;
      // RIFF chunks are padded to an even length, and the size field does not count the pad byte:
      // 33075 bytes of data take up 33076 in the file.
      EXPECT_EQ(h.dataSize + (h.dataSize & 1), out.size() - 44) << label;  // with the pad byte
      // At half the design rate the edges act at half their value: 100 * 11025 / 22050 is 50, and
      // 800 becomes 400.
      if (command.words[0] == "filter" && rate != 22050) {
        EXPECT_NE(r.err.find("the filter is designed for 22050 Hz; on this 11025 Hz sound its edges act at 50 and 400 Hz"),
                  std::string::npos)
            << r.err;
      }
      // A second opinion on the header from a program that does not share its code.
      if (Have("sox")) {
        EXPECT_EQ(Soxi("-b", Path("out.wav")), "8") << label;
        EXPECT_EQ(Soxi("-c", Path("out.wav")), "1") << label;
      }
    }
}

TEST_F(EngineInputTest, EightBitMonoAndRawGoToTheEngineAsTheyAre) {
  struct Case {
    std::vector<std::string> args;  // OUT is out.wav
    std::vector<uint8_t> expected;
  };
  // The expected bytes are worked out while this table is built, before the first child runs.
  // Tempo is the inverse of the ratio: 50 gives 100 / 50, or 200 %, and 300 gives 33 % after
  // dropping the fraction. A duration of 1.5 s for the one-second m8.wav is 150 %. The last case
  // needs no --raw, as optimize takes 16-bit WAVE directly.
  const Case cases[] = {
      {{"stretch", Path("m8.wav")}, EngineStretch(Path("m8.wav"), 200)},
      {{"stretch", Path("m8.wav"), "--tempo", "50"}, EngineStretch(Path("m8.wav"), 200)},
      {{"stretch", Path("m8.wav"), "--duration", "1.5"}, EngineStretch(Path("m8.wav"), 150)},
      {{"stretch", Path("m8.wav"), "--tempo", "300"}, EngineStretch(Path("m8.wav"), 33)},
      {{"stretch", Path("cd.wav"), "--raw"}, EngineStretch(Path("cd.wav"), 200)},
      {{"filter", Path("m8.wav"), "--low", "100", "--high", "800"}, EngineFilter(Path("m8.wav"))},
      {{"filter", Path("cd.wav"), "--low", "100", "--high", "800", "--raw"}, EngineFilter(Path("cd.wav"))},
      {{"optimize", Path("m8.wav")}, EngineOptimize(Path("m8.wav"))},
      {{"optimize", Path("cd.wav")}, EngineOptimize(Path("cd.wav"))},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Position 2 is right behind the command and IN, ahead of the options, as in stretch IN
    // out.wav --tempo 50.
    args.insert(args.begin() + 2, Path("out.wav"));
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << label << r.err;
    // Nothing here may go through a converted copy; the line that announces one would give it
    // away.
    EXPECT_EQ(r.err.find("working on"), std::string::npos) << label << r.err;
    EXPECT_EQ(ReadFileBytes(Path("out.wav")), c.expected) << label;
  }
}

TEST_F(EngineInputTest, StandardInputAndOutput) {
  const auto stretched = EngineStretch(Path("m8.wav"), 200);
  // With - for OUT the sound itself goes to stdout, so what Finish captured there is the file,
  // byte for byte, and a stray message on that stream would spoil the comparison.
  Result r = Run({"stretch", "-", "-"}, Path("m8.wav"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), stretched);

  r = Run({"optimize", "-", Path("out.wav")}, Path("m8.wav"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(Path("out.wav")), EngineOptimize(Path("m8.wav")));

  r = Run({"filter", Path("m8.wav"), "-", "--low", "100", "--high", "800"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), EngineFilter(Path("m8.wav")));

  // Conversion has no engine call to compare with, so a run from file to file serves as the
  // reference for the one through the streams.
  ASSERT_EQ(Run({"convert", Path("cd.wav"), Path("file.wav")}).status, 0);
  r = Run({"convert", "-", "-"}, Path("cd.wav"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), ReadFileBytes(Path("file.wav")));

  // Standard input that is no sound is named as such.
  r = Run({"stretch", "-", Path("out2.wav")}, Path("notes.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "morvelo-cli: can't read standard input: This is not a WAVE file.\n");
  r = Run({"convert", "-", Path("out2.wav")}, Path("notes.txt"));
  EXPECT_EQ(r.status, 1);
  // rfind with position 0 matches only at the very start, so this tests a prefix; what follows the
  // reason is left open.
  EXPECT_EQ(r.err.rfind("morvelo-cli: can't read standard input: not a sound file this system reads", 0), 0u) << r.err;
  // Neither refused run may have created the output.
  EXPECT_FALSE(fs::exists(Path("out2.wav")));
}

TEST_F(EngineInputTest, MessagesNameTheFileAndTheReason) {
  fs::create_directories(dir / "folder");
  // Two lengths around the limit: 1500 samples are below 2000, and 2000 are exactly at it, still
  // too short because more than 2000 are needed.
  WriteFileBytes(Path("short.wav"), Wave(Tune(1500), 1, 22050, 8));
  WriteFileBytes(Path("block.wav"), Wave(Tune(2000), 1, 22050, 8));
  // A complete header with no data behind it, as opposed to empty.wav, which has no bytes at all.
  // The first converts, the second is refused.
  WriteFileBytes(Path("silent.wav"), Wave({}, 1, 22050, 8));
  WriteFileBytes(Path("empty.wav"), {});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // the start of standard error
  };
  const std::string none = Path("none.wav"), folder = Path("folder");
  // Stretching short.wav fails but still leaves 1000 bytes, and 1000 / 22050 is the 0.045 s in the
  // message. Asking for 20 s from the one-second m8.wav means 2000 %. That can only be known once
  // the input's length is read, yet it counts as a mistake in the command line and gives 2.
  const Case cases[] = {
      {{"stretch", none, Path("o.wav")}, 1, "morvelo-cli: can't open " + none + " for reading: No such file or directory\n"},
      {{"filter", none, Path("o.wav"), "--low", "1", "--high", "2"}, 1,
       "morvelo-cli: can't open " + none + " for reading: No such file or directory\n"},
      {{"optimize", folder, Path("o.wav")}, 1, "morvelo-cli: can't open " + folder + " for reading: Is a directory\n"},
      {{"info", none}, 1, "morvelo-cli: can't open " + none + " for reading: No such file or directory\n"},
      {{"info", folder}, 1, "morvelo-cli: can't read " + folder + ": it is a directory\n"},
      {{"convert", none, Path("o.wav")}, 1, "morvelo-cli: can't open " + none + " for reading: No such file or directory\n"},
      {{"convert", Path("empty.wav"), Path("o.wav")}, 1, "morvelo-cli: can't read " + Path("empty.wav") + ": the file is empty\n"},
      {{"optimize", Path("m8.wav"), folder}, 1, "morvelo-cli: can't open " + folder + " for writing: Is a directory\n"},
      {{"convert", Path("m8.wav"), Path("no/o.wav")}, 1,
       "morvelo-cli: can't open " + Path("no/o.wav") + " for writing: No such file or directory\n"},
      {{"stretch", Path("short.wav"), Path("o.wav")}, 1,
       "morvelo-cli: can't stretch " + Path("short.wav") + ": it is too short for the stretch (more than 2000 samples in mode 0); " +
           Path("o.wav") + " holds 0.045 s of sound (1000 bytes of data)\n"},
      {{"stretch", Path("block.wav"), Path("o.wav")}, 1, "morvelo-cli: User-break: File created until user-break"},
      {{"stretch", Path("m8.wav"), Path("o.wav"), "--duration", "20"}, 2,
       "morvelo-cli stretch: --duration 20 means a ratio of 2000 % of " + Path("m8.wav") + "; the stretch takes 1 to 1000 %\n"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << label << r.err;
    // Compares just the beginning, so a case may stop short of the full text, as the one for
    // block.wav does.
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << label;
    // Some of the failing cases leave an output behind; it is removed so that each case starts
    // without one.
    fs::remove(Path("o.wav"));
  }
  // The block-long input says what it left, after the engine's own box.
  const Result r = Run({"stretch", Path("block.wav"), Path("o.wav")});
  // The table checks only the first message for this input; the run is repeated to look for the
  // second one behind it.
  EXPECT_NE(r.err.find("morvelo-cli: can't stretch " + Path("block.wav") + ": it is too short"), std::string::npos) << r.err;

  // An input without frames converts to a WAVE file without data.
  const Result silent = Run({"convert", Path("silent.wav"), Path("o.wav")});
  ASSERT_EQ(silent.status, 0) << silent.err;
  // The result is the bare 44-byte header, equal to the input.
  EXPECT_EQ(ReadFileBytes(Path("o.wav")), Wave({}, 1, 22050, 8));
}

TEST_F(EngineInputTest, QuietKeepsInformationalBoxesAndWarningsComeOnce) {
  Result r = Run({"optimize", Path("m8.wav"), Path("out.wav")});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The exact text, so the line appears once and nothing comes with it.
  EXPECT_EQ(r.err, "morvelo-cli: Wave out: " + Path("out.wav") + "\n");
  // The same command as before, now silent; its output already exists and is replaced.
  r = Run({"optimize", "-q", Path("m8.wav"), Path("out.wav")});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // cd.wav is converted for the stretch, which is normally announced; --quiet drops that line too.
  r = Run({"stretch", "--quiet", Path("cd.wav"), Path("out.wav")});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  r = Run({"stretch", "-v", Path("m8.wav"), Path("out.wav")});
  ASSERT_EQ(r.status, 0);
  // An input that needs no conversion, so the line that -v adds stands alone. It also shows the
  // defaults in use, 200 % and mode 0.
  EXPECT_EQ(r.err, "morvelo-cli: stretching " + Path("m8.wav") + " to 200 % in mode 0\n");
}

TEST_F(EngineInputTest, InfoOnSeveralFilesAndAsJson) {
  Result r = Run({"info", Path("m8.wav"), Path("notes.txt"), Path("cd.wav")});
  // One unreadable file makes the whole run count as failed, but the files after it are still
  // reported, as the check for cd.wav below shows.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "morvelo-cli: can't read " + Path("notes.txt") + ": This is not a WAVE file.\n");
  EXPECT_NE(r.out.find(Path("m8.wav") + "\n  format:    PCM, 8 bits, 1 channel, 22050 Hz\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(Path("cd.wav") + "\n  format:    PCM, 16 bits, 2 channels, 44100 Hz\n"), std::string::npos) << r.out;

  // The third input is standard input, fed from cd.wav and listed under that name.
  r = Run({"info", "--json", Path("m8.wav"), Path("notes.txt"), "-"}, Path("cd.wav"));
  EXPECT_EQ(r.status, 1);
  // One object to a line, in the order of the arguments; the unreadable file gets its own object
  // with the reason. For cd.wav, 22050 frames of 4 bytes are 88200 bytes, and at 44100 Hz they
  // last 0.5 s.
  const std::string expected =
      "{\"file\":\"" + Path("m8.wav") +
      "\",\"readable\":true,\"program_reads\":true,\"container\":\"WAVE\",\"encoding\":\"PCM\",\"bits\":8,"
      "\"channels\":1,\"rate\":22050,\"frames\":22050,\"bytes\":22050,\"playable\":true,\"seconds\":1}\n"
      "{\"file\":\"" + Path("notes.txt") + "\",\"readable\":false,\"error\":\"can't read " + Path("notes.txt") +
      ": This is not a WAVE file.\"}\n"
      "{\"file\":\"standard input\",\"readable\":true,\"program_reads\":true,\"container\":\"WAVE\",\"encoding\":"
      "\"PCM\",\"bits\":16,\"channels\":2,\"rate\":44100,\"frames\":22050,\"bytes\":88200,\"playable\":true,"
      "\"seconds\":0.5}\n";
  EXPECT_EQ(r.out, expected);
  // Parses each line by itself with a real JSON reader, since the output is a series of objects
  // and not a single document.
  if (Have("python3")) {
    WriteFileBytes(Path("info.json"), std::vector<uint8_t>(r.out.begin(), r.out.end()));
    EXPECT_EQ(std::system(("python3 -c 'import json,sys; [json.loads(l) for l in open(sys.argv[1])]' '" +
                           Path("info.json") + "'")
                              .c_str()),
              0);
  }
}

}  // namespace
