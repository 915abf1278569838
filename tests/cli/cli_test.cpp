// morvelo-cli as a user runs it: exit codes, usage errors, messages, and
// the files it writes, checked byte for byte against the engine run in
// this process where that is possible.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cli_fixture.h"
#include "processing/timeexpand.h"
#include "velkat10/progress.h"

namespace {

using namespace clitest;
namespace fs = std::filesystem;
using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;

// Runs the program as a child process and checks its exit status, its messages and the files it
// leaves. A status of 2 stands for a command line that is refused, 1 for work that failed, 0 for
// success. Where a sound is stretched, the same engine function is also called in this process and
// the two outputs are compared; its quality mode is state of this process, so a test that changes
// it sets it back to 0. The interrupt test uses Start and Finish separately to send a signal in
// between, and the file-size test goes through a shell, which sets the limit for the child alone.
TEST_F(CliTest, UsageAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* inOut;  // expected on stdout (status 0) or stderr
  };
  // The test creates none of the sound files named here, and a missing input gives status 1
  // elsewhere, so a 2 shows that the arguments are checked before a file is opened. The numbers
  // sit at the edges: tempo 0 and 1001 lie just outside 1 to 1000, and mode 9 just above 8.
  // --mode=9 also covers the form with an equals sign.
  const Case cases[] = {
      {{}, 2, "Usage: morvelo-cli COMMAND"},
      {{"--help"}, 0, "Commands:"},
      {{"dance"}, 2, "unknown command 'dance'"},
      {{"stretch", "--help"}, 0, "Usage: morvelo-cli stretch IN OUT.wav"},
      {{"--version"}, 0, "morvelo-cli "},
      {{"version"}, 0, "morvelo-cli "},
      {{"info", "--version"}, 0, "morvelo-cli "},
      {{"cd", "rip", "x.wav", "--track", "1", "--version"}, 0, "morvelo-cli "},
      {{"filter", "--help"}, 0, "--low HZ"},
      {{"optimize", "-h"}, 0, "Usage: morvelo-cli optimize"},
      {{"info", "--help"}, 0, "Usage: morvelo-cli info"},
      {{"convert", "--help"}, 0, "--bits 8|16"},
      {{"stretch", "a.wav"}, 2, "needs IN and OUT.wav"},
      {{"stretch", "a.wav", "b.wav", "--tempo", "0"}, 2, "--tempo takes a whole number of percent from 1 to 1000"},
      {{"stretch", "a.wav", "b.wav", "--tempo", "1001"}, 2, "--tempo takes a whole number of percent from 1 to 1000"},
      {{"stretch", "a.wav", "b.wav", "--tempo", "50", "--ratio", "200"}, 2, "give one of --ratio, --tempo and --duration"},
      {{"stretch", "a.wav", "b.wav", "--duration", "soon"}, 2, "--duration takes a number of seconds above 0"},
      {{"stretch", "a.wav", "b.wav", "--ratio", "fast"}, 2, "--ratio takes a whole number"},
      {{"stretch", "a.wav", "b.wav", "--ratio", "40000"}, 2, "--ratio takes a whole number"},
      {{"stretch", "a.wav", "b.wav", "--mode=9"}, 2, "--mode takes 0 to 8"},
      {{"stretch", "a.wav", "b.wav", "--speed", "2"}, 2, "unknown option --speed"},
      {{"stretch", "a.wav", "b.wav", "--ratio"}, 2, "--ratio needs a value"},
      {{"filter", "a.wav", "b.wav", "--low", "100"}, 2, "needs --low HZ and --high HZ"},
      {{"convert", "a", "b.wav", "--bits", "12"}, 2, "--bits takes 8 or 16"},
      {{"convert", "a", "b.wav", "--rate", "10"}, 2, "--rate takes 1000 to 192000"},
      {{"info"}, 2, "needs at least one FILE"},
      {{"cd"}, 2, ""},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(r.status, c.status) << line << r.err;
    // Help and version text belongs on stdout, complaints on stderr; the text may stand anywhere
    // in that stream.
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.inOut), std::string::npos) << line << r.out << r.err;
  }
  // Every command's help lists the options all of them take.
  const std::vector<std::vector<std::string>> commands = {{"stretch"}, {"filter"},    {"optimize"},  {"info"},
                                                           {"convert"}, {"cd", "toc"}, {"cd", "rip"}};
  // Each entry is copied because --help is appended to it.
  for (std::vector<std::string> words : commands) {
    // Taken before --help is added, so the label is the command's own last word, such as rip for
    // cd rip.
    const std::string command = words.back();
    words.push_back("--help");
    const Result r = Run(words);
    EXPECT_EQ(r.status, 0) << command;
    for (const char* option : {"-q, --quiet", "-v, --verbose", "--version", "-h, --help", "Exit status: 0 "})
      EXPECT_NE(r.out.find(option), std::string::npos) << command << " lacks " << option << "\n" << r.out;
  }
}

TEST_F(CliTest, StretchWritesWhatTheEngineWrites) {
  // One second of sound: 22050 samples at 22050 Hz.
  WriteFileBytes(Path("in.wav"), Wave(Tune(22050), 1, 22050, 8));
  const Result r = Run({"stretch", Path("in.wav"), Path("cli.wav"), "--ratio", "150", "--mode", "6"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;  // no terminal: no progress bar, no messages

  // The child chose mode 6 through --mode; this process has to choose it separately for the
  // comparison to be fair.
  SelectQualityMode(6);
  // The output path comes before the input path in this call, and 1 is the result for success.
  ASSERT_EQ(TimeExpandFile(0, Path("engine.wav").c_str(), Path("in.wav").c_str(), 150), 1);
  // Back to mode 0, which the 200 % comparison further down relies on.
  SelectQualityMode(0);
  const auto cli = ReadFileBytes(Path("cli.wav"));
  EXPECT_EQ(cli, ReadFileBytes(Path("engine.wav")));
  // 150 % of 22050 samples is 33075 data bytes; the margin leaves room for where the stretch
  // happens to end.
  EXPECT_NEAR(static_cast<double>(cli.size() - 44), 1.5 * 22050, 1500);

  // Defaults: 200 % in mode 0; relative paths are the working directory's.
  const auto here = fs::current_path();
  // The child inherits the working directory, so it is moved for this one run. It is put back
  // before the ASSERT below, which would otherwise leave the test early with the whole process
  // still in the test's folder.
  fs::current_path(dir);
  const Result defaults = Run({"stretch", "in.wav", "default.wav"});
  fs::current_path(here);
  ASSERT_EQ(defaults.status, 0) << defaults.err;
  // Overwrites the 150 % file. From here on engine.wav holds the 200 % result, which the loop over
  // the names at the end compares with too.
  ASSERT_EQ(TimeExpandFile(0, Path("engine.wav").c_str(), Path("in.wav").c_str(), 200), 1);
  EXPECT_EQ(ReadFileBytes(Path("default.wav")), ReadFileBytes(Path("engine.wav")));

  // An outside reader gets a say on the header, but only where sox is installed; without it the
  // check is skipped.
  if (std::system("command -v sox >/dev/null 2>&1") == 0) {
    const std::string check = "sox --i '" + Path("default.wav") + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }

  // Names beyond ASCII, as the shell gives them (UTF-8), in and out.
  fs::copy_file(Path("in.wav"), Path("caf\xC3\xA9.wav"));
  for (const std::string out : {"Bj\xC3\xB6rk.wav", "\xE6\x97\xA5\xE6\x9C\xAC.wav"}) {
    const Result named = Run({"stretch", Path("caf\xC3\xA9.wav"), Path(out)});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(ReadFileBytes(Path(out)), ReadFileBytes(Path("engine.wav"))) << out;
  }
}

TEST_F(CliTest, StretchRefusals) {
  const auto input = Wave(Tune(5000), 1, 22050, 8);
  WriteFileBytes(Path("in.wav"), input);
  // The folder has to exist for the path through sub/.. below to resolve.
  fs::create_directories(dir / "sub");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // The second case spells the input's path differently, so comparing the two strings would not
  // notice that they are one file. Ratios 0 and 30000 get past the option parser, unlike 40000 in
  // the usage test, and are turned down later, hence status 1 and not 2.
  const Case cases[] = {
      {{"stretch", Path("in.wav"), Path("in.wav")}, 2, "the same file"},
      {{"stretch", Path("in.wav"), (dir / "sub" / ".." / "in.wav").string()}, 2, "the same file"},
      {{"stretch", Path("none.wav"), Path("out.wav")},
       1,
       "morvelo-cli: can't open " + Path("none.wav") + " for reading: No such file or directory\n"},
      {{"stretch", Path("in.wav"), Path("no/such/out.wav")},
       1,
       "morvelo-cli: can't open " + Path("no/such/out.wav") + " for writing: No such file or directory\n"},
      {{"stretch", Path("in.wav"), Path("out.wav"), "--ratio", "0"}, 1, "the ratio must be greater than 0 %"},
      {{"stretch", Path("in.wav"), Path("out.wav"), "--ratio", "30000", "--mode", "7"}, 1, "the ratio is too large"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Matters most for the cases whose output is the input: a refusal that came after opening it
    // for writing would have emptied it.
    EXPECT_EQ(ReadFileBytes(Path("in.wav")), input);
    // Checked in every round, so a refused run may not leave even an empty output.
    EXPECT_FALSE(fs::exists(Path("out.wav")));
  }
}

TEST_F(CliTest, CtrlCFinishesTheFileWrittenSoFar) {
  // Long enough that the run is still going when the signal comes: the
  // signal is sent as soon as the output's temporary appears.
  const size_t count = 8 * 1024 * 1024;
  std::vector<uint8_t> samples(count);
  // The terms keep each sample between 98 (128 + 0 - 30 + 0) and 162 (128 + 60 - 30 + 4), inside a
  // byte.
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint8_t>(128 + ((i * 7) % 61) - 30 + ((i / 97) % 5));
  WriteFileBytes(Path("long.wav"), Wave(samples, 1, 22050, 8));

  // Ctrl-C, and SIGTERM taken as Ctrl-C: the shells' statuses.
  for (const auto& [signal, status, cause] :
       {std::tuple{SIGINT, 130, "Ctrl-C"}, std::tuple{SIGTERM, 143, "SIGTERM"}}) {
    SCOPED_TRACE(signal);
    // The second round must not find the first round's result, or a run that wrote nothing could
    // still pass.
    fs::remove(Path("cut.wav"));
    // The watch is in place before the child starts. Set up afterwards, it could miss the
    // creation, and the read below would wait for an event that had already gone by. IN_CLOEXEC
    // keeps the descriptor out of the child.
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
    const pid_t pid = Start({"stretch", Path("long.wav"), Path("cut.wav")});
    bool created = false;
    // The buffer is read through inotify_event pointers, so it needs that type's alignment.
    alignas(inotify_event) char events[4096];
    while (!created) {
      // Blocks until something is created in the folder; one read may bring several events. The
      // child's stdout.txt and stderr.txt can show up here as well and are passed over by name.
      const ssize_t n = read(watch, events, sizeof events);
      ASSERT_GT(n, 0);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        // The output is written as a temporary beside it (".cut.wav.XXXXXX")
        // and renamed when finished.
        if (e->len && std::string_view(e->name).starts_with(".cut.wav.")) created = true;
        // Events vary in size: the fixed part is followed by len bytes of name, padding included,
        // so the step is the sum of both.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    kill(pid, signal);
    close(watch);
    const Result r = Finish(pid);
    // 130 is 128 + 2 for SIGINT and 143 is 128 + 15 for SIGTERM. Finish gives these numbers both
    // for an exit with that status and for a death by the signal; the messages checked next show
    // that the program ended in its own way.
    EXPECT_EQ(r.status, status) << r.err;
    EXPECT_NE(r.err.find("User-break: File created until user-break but not completly saved ..."), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(std::string("morvelo-cli: stopped by ") + cause + "; " + Path("cut.wav") + " holds "),
              std::string::npos)
        << r.err;

    const auto out = ReadFileBytes(Path("cut.wav"));
    // The header and at least one block of 500 output bytes.
    ASSERT_GE(out.size(), 44u + 500u);
    const RiffWaveHeader h = HeaderOf(out);
    EXPECT_EQ(std::memcmp(h.riffId, "RIFF", 4), 0);
    // The RIFF size leaves out the 8 bytes of its own id and length. That both sizes match the
    // shortened file shows the header was completed after the interruption.
    EXPECT_EQ(h.riffSize, out.size() - 8);
    EXPECT_EQ(h.dataSize, out.size() - 44);
    EXPECT_EQ(h.samplesPerSec, 22050u);
    // The sound ends on a block boundary: the data is a whole number of 500-byte blocks.
    EXPECT_EQ((out.size() - 44) % 500, 0u);
    // With 8388608 input bytes the limit is 16773216, so a run that went through to the end in
    // spite of the signal fails here.
    EXPECT_LT(out.size(), 2 * count - 4000);  // a whole run writes about twice the input
  }
}

TEST_F(CliTest, Convert) {
  // 16-bit stereo at 44100 Hz: a 441 Hz tone left, silence right.
  std::vector<uint8_t> pcm;
  // One second, with 100 frames to each period of the tone.
  for (int i = 0; i < 44100; ++i) {
    const auto v = static_cast<int16_t>(std::lround(20000 * std::sin(2 * M_PI * 441 * i / 44100.0)));
    // Left sample first, then the silent right one, each with its low byte first as WAVE stores
    // them.
    for (int16_t s : {v, int16_t{0}}) {
      pcm.push_back(static_cast<uint8_t>(s & 0xFF));
      pcm.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
  }
  WriteFileBytes(Path("cd.wav"), Wave(pcm, 2, 44100, 16));

  // No options, so this run shows the defaults: 8-bit mono at 22050 Hz.
  Result r = Run({"convert", Path("cd.wav"), Path("small.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  auto out = ReadFileBytes(Path("small.wav"));
  RiffWaveHeader h = HeaderOf(out);
  EXPECT_EQ(h.channels, 1);
  EXPECT_EQ(h.samplesPerSec, 22050u);
  EXPECT_EQ(h.bitsPerSample, 8);
  EXPECT_EQ(h.blockAlign, 1);
  EXPECT_EQ(h.dataSize, out.size() - 44);
  // One second at one byte a sample; the margin of 64 allows for the resampler's ends.
  EXPECT_NEAR(static_cast<double>(h.dataSize), 22050, 64);
  // The tone survives: 441 periods (two crossings each) in the second, at
  // half level after the mix with the silent channel.
  int crossings = 0, peak = 0;
  // Skips the 44 header bytes and 200 samples at either end, where the resampler may not have
  // settled. Starting at 45 + 200 keeps the sample before it, at i - 1, inside the skipped-to
  // range as well.
  for (size_t i = 45 + 200; i + 200 < out.size(); ++i) {
    crossings += (out[i - 1] < 128) != (out[i] < 128);
    peak = std::max(peak, std::abs(out[i] - 128));
  }
  // Two crossings in each of 441 periods, scaled to the 21650 samples looked at, make 866.
  EXPECT_NEAR(crossings, 2 * 441 * 21650 / 22050, 6);
  // 20000 mixed with silence is 10000, which in 8 bits is 128 * 10000 / 32768, or 39 steps from
  // the middle.
  EXPECT_NEAR(peak, 128 * 10000 / 32768, 3);

  r = Run({"convert", Path("cd.wav"), Path("wide.wav"), "--bits", "16", "--channels", "2", "--rate", "11025"});
  ASSERT_EQ(r.status, 0) << r.err;
  out = ReadFileBytes(Path("wide.wav"));
  h = HeaderOf(out);
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.samplesPerSec, 11025u);
  EXPECT_EQ(h.bitsPerSample, 16);
  // 11025 frames of 4 bytes each, two channels of 16 bits.
  EXPECT_EQ(h.avgBytesPerSec, 44100u);
  EXPECT_NEAR(static_cast<double>(h.dataSize) / 4, 11025, 32);

  // Not a sound: a clear message, and OUT stays as it was.
  WriteFileBytes(Path("notes.txt"), {'h', 'e', 'l', 'l', 'o'});
  // Three bytes that are no sound either, so a rewrite of the file could not go unnoticed.
  WriteFileBytes(Path("keep.wav"), {1, 2, 3});
  r = Run({"convert", Path("notes.txt"), Path("keep.wav")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("can't read " + Path("notes.txt")), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(Path("keep.wav")), (std::vector<uint8_t>{1, 2, 3}));
  // A name that starts with a dot would be a temporary left beside the output.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();

  if (std::system("command -v sox >/dev/null 2>&1") == 0) {
    const std::string make = "sox -n -r 48000 -c 1 '" + Path("tone.flac") + "' synth 0.5 sine 440 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    r = Run({"convert", Path("tone.flac"), Path("tone.wav")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Half a second at the default 22050 Hz, 8-bit mono, is 11025 bytes, whatever the rate of the
    // source.
    EXPECT_NEAR(static_cast<double>(HeaderOf(ReadFileBytes(Path("tone.wav"))).dataSize), 11025, 64);
  }
}

TEST_F(CliTest, InfoFilterOptimize) {
  WriteFileBytes(Path("tune.wav"), Wave(Tune(22050), 1, 22050, 8));
  Result r = Run({"info", Path("tune.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("PCM, 8 bits, 1 channel, 22050 Hz"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("22050 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1.000 s"), std::string::npos) << r.out;

  // A well-formed RIFF start whose form type is TEXT where WAVE should stand, so a check of the
  // first four bytes alone would let it through.
  WriteFileBytes(Path("text.wav"), {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'T', 'E', 'X', 'T'});
  r = Run({"info", Path("text.wav")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("This is not a WAVE file."), std::string::npos) << r.err;

  // Samples between 96 and 160 (peak 32): optimize multiplies by 4.
  std::vector<uint8_t> quiet;
  // The ramp starts at 96, passes 128 at index 32 and reaches 160 at index 64; the checks below
  // look at just these three.
  for (int i = 0; i < 1000; ++i) quiet.push_back(static_cast<uint8_t>(96 + (i % 65)));
  WriteFileBytes(Path("quiet.wav"), Wave(quiet, 1, 22050, 8));
  r = Run({"optimize", Path("quiet.wav"), Path("loud.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto loud = ReadFileBytes(Path("loud.wav"));
  ASSERT_EQ(loud.size(), 44u + quiet.size());
  // (96 - 128) * 4 is -128, which lands on 0.
  EXPECT_EQ(loud[44], 0);        // 96
  // (160 - 128) * 4 is 128, one step more than a byte can hold above the middle, so it is held at
  // 255.
  EXPECT_EQ(loud[44 + 64], 255);  // 160
  // Silence stays where it is, at 128.
  EXPECT_EQ(loud[44 + 32], 128);  // 128

  r = Run({"filter", Path("tune.wav"), Path("band.wav"), "--low", "100", "--high", "800"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto band = ReadFileBytes(Path("band.wav"));
  // Filtering changes the samples but not their number.
  EXPECT_EQ(band.size(), 44u + 22050u);
  EXPECT_NE(band, ReadFileBytes(Path("tune.wav")));
  // A lower edge of 0 is a number the option accepts, so the refusal comes with status 1, and
  // before an output exists.
  r = Run({"filter", Path("tune.wav"), Path("bad.wav"), "--low", "0", "--high", "800"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_FALSE(fs::exists(Path("bad.wav")));
}

}  // namespace

namespace {

// optimize, stretch and filter over an existing file, and optimize and
// filter of a file onto itself, on a disk that takes only 8 KiB a file:
// each fails with status 1 and every file is as it was, with no temporary
// left beside it. The filter's sound is longer than its writer's buffer, so
// the write fails while the filter still runs.
TEST_F(CliTest, AFullDiskLeavesTheFilesAsTheyWere) {
  // 20000 samples are well over the 8192 bytes allowed, so their optimized or stretched copy
  // cannot be written whole.
  std::vector<uint8_t> quiet;
  for (int i = 0; i < 20000; ++i) quiet.push_back(static_cast<uint8_t>(96 + (i % 65)));
  WriteFileBytes(Path("u.wav"), Wave(quiet, 1, 22050, 8));
  WriteFileBytes(Path("keep.wav"), Wave(Tune(3000), 1, 22050, 8));
  WriteFileBytes(Path("long.wav"), Wave(Tune(700000), 1, 22050, 8));
  // Listed once the inputs exist. The runs below send their output to /dev/null and not to capture
  // files, so the folder must show exactly these names after each of them.
  const auto names = morvelo::test::FolderNames(dir.string());
  const auto u = ReadFileBytes(Path("u.wav"));
  const auto keep = ReadFileBytes(Path("keep.wav"));
  const auto long_ = ReadFileBytes(Path("long.wav"));
  const std::vector<std::vector<std::string>> commands = {
      {"optimize", Path("u.wav"), Path("keep.wav")},
      {"optimize", Path("u.wav"), Path("u.wav")},
      {"stretch", Path("u.wav"), Path("keep.wav"), "--ratio", "200"},
      {"filter", Path("long.wav"), Path("keep.wav"), "--low", "100", "--high", "800"},
      {"filter", Path("long.wav"), Path("long.wav"), "--low", "100", "--high", "800"},
  };
  for (const auto& args : commands) {
    // The shell counts ulimit -f in blocks of 512 bytes, so 16 means 8192. Passing the limit
    // normally kills a process with SIGXFSZ; ignored, and staying ignored through exec, it makes
    // the write return an error that the program can report. The limit holds in this shell and its
    // child only, so the test itself can still write.
    std::string line = "trap '' XFSZ; ulimit -f 16; exec '" + std::string(MORVELO_CLI) + "'";
    for (const auto& arg : args) line += " '" + arg + "'";
    line += " >/dev/null 2>&1";
    SCOPED_TRACE(line);
    const int status = std::system(line.c_str());
    // A program killed by a signal has no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // All three files are compared after each command, not just the one it names as output, since
    // later commands use them again as input.
    EXPECT_EQ(ReadFileBytes(Path("u.wav")), u);
    EXPECT_EQ(ReadFileBytes(Path("keep.wav")), keep);
    EXPECT_EQ(ReadFileBytes(Path("long.wav")), long_);
    EXPECT_EQ(morvelo::test::FolderNames(dir.string()), names);
  }
}

}  // namespace
