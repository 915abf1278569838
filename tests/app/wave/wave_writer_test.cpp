// Writing WAVE files: the bytes of the file, the writer's messages and
// progress, and what a failure leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "wave/wave_writer.h"
#include "wave_fixture.h"

using namespace wavetest;
using mmtest::Text;

namespace {

class WaveWriterTest : public WaveTest {
 protected:
  // Loads a sound to save from a file spelled out here.
  void Hold(const Bytes& format, const Bytes& data) {
    const std::string source = Write("source.wav", WaveFile(format, data));
    ASSERT_EQ(LoadWaveFile(source.c_str(), &CurrentWave), 1);
    boxes->Clear();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }
};

Bytes Ramp(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
  return bytes;
}

TEST_F(WaveWriterTest, SavesTheCanonicalLayoutWithAPadByteAfterOddData) {
  // An 18-byte fmt chunk is saved as its first 16 bytes.
  Bytes format = Mono8();
  mmtest::Append(format, {0xAA, 0xBB});
  const Bytes data = {1, 2, 3, 4, 5};
  Hold(format, data);
  const std::string out = Path("out.wav");
  ASSERT_EQ(SaveWaveFile(out.c_str(), &CurrentWave), 1);

  const Bytes written = morvelo::test::ReadFileBytes(out);
  EXPECT_EQ(written, WaveFile(Mono8(), data));
  ASSERT_EQ(written.size(), 44u + 5 + 1);
  EXPECT_EQ(written[40], 5);  // data size: the block, without the pad
  EXPECT_EQ(written.back(), 0);

  // The output path is shown first, then the progress runs once.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, out);
  EXPECT_EQ(Boxes()[0].caption, "Wave out");
  EXPECT_EQ(Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
  ASSERT_EQ(progress->begins.size(), 1u);
  EXPECT_EQ(progress->begins[0].owner, 0);
  EXPECT_EQ(progress->begins[0].caption, "Writing wavefile");
  EXPECT_EQ(progress->begins[0].text, "");
  EXPECT_EQ(progress->ends, 1);
}

TEST_F(WaveWriterTest, ALargeBlockIsWrittenInOnePassWithProgressEvery16384Bytes) {
  const Bytes data = Ramp(100000);
  Hold(FormatBytes(WAVE_FORMAT_PCM, 2, 44100, 16), data);
  const std::string out = Path("big.wav");
  ASSERT_EQ(SaveWaveFile(out.c_str(), &CurrentWave), 1);

  EXPECT_EQ(morvelo::test::ReadFileBytes(out), WaveFile(FormatBytes(WAVE_FORMAT_PCM, 2, 44100, 16), data));
  // Reported when a multiple of 16384 bytes is left after the byte at hand.
  const std::vector<std::pair<LONG, LONG>> expected = {{1695, 100000},  {18079, 100000}, {34463, 100000},
                                                       {50847, 100000}, {67231, 100000}, {83615, 100000},
                                                       {99999, 100000}};
  EXPECT_EQ(progress->steps, expected);
  EXPECT_EQ(progress->ends, 1);

  // Read back through the reader: the same sound.
  WaveRecord again{};
  ASSERT_EQ(LoadWaveFile(out.c_str(), &again), 1);
  EXPECT_EQ(Samples(again), data);
  EXPECT_EQ(again.format->wf.nBlockAlign, 4);
  ReleaseWave(&again);
}

// A block several times the writer's buffer, of odd length: every byte
// lands where it belongs across the buffer's refills, with the pad byte
// and the progress every 16384 bytes.
TEST_F(WaveWriterTest, ABlockLongerThanTheBufferIsWrittenWhole) {
  const size_t length = 3 * 262144 + 4097;
  const Bytes data = Ramp(length);
  Hold(Mono8(), data);
  const std::string out = Path("long.wav");
  ASSERT_EQ(SaveWaveFile(out.c_str(), &CurrentWave), 1);
  EXPECT_EQ(morvelo::test::ReadFileBytes(out), WaveFile(Mono8(), data));
  ASSERT_EQ(progress->steps.size(), (length + 16383) / 16384);
  for (const auto& [done, total] : progress->steps) {
    EXPECT_EQ((length - static_cast<size_t>(done) - 1) % 16384, 0u) << done;
    EXPECT_EQ(total, static_cast<LONG>(length));
  }
  EXPECT_EQ(progress->ends, 1);
}

TEST_F(WaveWriterTest, AStopRequestDoesNotBreakOffTheWrite) {
  const Bytes data = Ramp(40000);
  Hold(Mono8(), data);
  progress->stopAtStep = 1;
  const std::string out = Path("kept.wav");
  ASSERT_EQ(SaveWaveFile(out.c_str(), &CurrentWave), 1);
  EXPECT_EQ(morvelo::test::ReadFileBytes(out), WaveFile(Mono8(), data));
  EXPECT_EQ(progress->ends, 1);
}

TEST_F(WaveWriterTest, SavingOverAFileTruncatesIt) {
  Hold(Mono8(), {7, 7, 7, 7});
  const std::string out = Write("old.wav", Ramp(5000));
  ASSERT_EQ(SaveWaveFile(out.c_str(), &CurrentWave), 1);
  EXPECT_EQ(morvelo::test::ReadFileBytes(out), WaveFile(Mono8(), {7, 7, 7, 7}));
}

TEST_F(WaveWriterTest, FailuresAreShownAndReportedAndLeaveNoFile) {
  Hold(Mono8(), {1, 2, 3});
  struct Case {
    const char* name;
    std::string path;
    int failAllocations;
    std::vector<std::string> texts;  // after the path box
  };
  const std::string missing = Path("no/such/folder/out.wav");
  const std::string plain = Path("out.wav");
  const std::string tooLong = dir.string() + "/" + std::string(MAX_PATH, 'x') + ".wav";
  const Case cases[] = {
      {"missing directory", missing, 0, {"Cannot write output WAVE file"}},
      {"no memory for the writer", plain, 1, {"No memory"}},
      {"path too long", tooLong, 0, {"The file name is too long."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes->Clear();
    platform::FailNextAllocations(c.failAllocations);
    EXPECT_EQ(SaveWaveFile(c.path.c_str(), &CurrentWave), 0);
    platform::FailNextAllocations(0);
    std::vector<std::string> expected = {c.path};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    EXPECT_EQ(BoxTexts(), expected);
    for (const auto& box : Boxes()) EXPECT_EQ(box.caption, "Wave out");
    std::error_code error;
    EXPECT_FALSE(std::filesystem::exists(c.path, error));
  }
  EXPECT_TRUE(progress->begins.empty());  // nothing was written through a context that failed
}

TEST_F(WaveWriterTest, AFailedWriteIsReportedNotTakenForSuccess) {
  Hold(Mono8(), Ramp(200000));
  // The host refuses to let the file grow past 50000 bytes, as a full disk would.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = 50000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::string out = Path("full.wav");
  const WORD result = SaveWaveFile(out.c_str(), &CurrentWave);
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result, 0);
  ASSERT_GE(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "Cannot write output WAVE file");
  EXPECT_EQ(progress->begins.size(), 1u);
  EXPECT_EQ(progress->ends, 1);
}

// Saving over a file, or over the very file the sound came from, on a disk
// that fills half way: the old file stays whole and no temporary is left.
TEST_F(WaveWriterTest, AFailedSaveOverAFileKeepsTheOldFileWhole) {
  Hold(Mono8(), Ramp(200000));
  const std::string old = Write("old.wav", WaveFile(Mono8(), Ramp(3000)));
  const std::string source = Path("source.wav");
  const auto oldBytes = morvelo::test::ReadFileBytes(old);
  const auto sourceBytes = morvelo::test::ReadFileBytes(source);
  for (const std::string& target : {old, source}) {
    SCOPED_TRACE(target);
    const int status = morvelo::test::RunWithFileSizeLimit(50000, [&] { return SaveWaveFile(target.c_str(), &CurrentWave); });
    EXPECT_EQ(status, 0) << "the failure is reported";
  }
  EXPECT_EQ(morvelo::test::ReadFileBytes(old), oldBytes);
  EXPECT_EQ(morvelo::test::ReadFileBytes(source), sourceBytes);
  EXPECT_EQ(morvelo::test::FolderNames(dir.string()),
            (std::vector<std::string>{"drive_c", "old.wav", "source.wav"}));

  // With room on the disk the same saves replace both files.
  ASSERT_EQ(SaveWaveFile(source.c_str(), &CurrentWave), 1);
  EXPECT_EQ(morvelo::test::ReadFileBytes(source), WaveFile(Mono8(), Ramp(200000)));
}

TEST_F(WaveWriterTest, NothingToSaveWithoutASound) {
  const std::string out = Path("none.wav");
  EXPECT_EQ(SaveWaveFile(out.c_str(), &CurrentWave), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "There is no sound to save.");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(WaveWriterTest, TheWriterCanBeDrivenCallByCall) {
  const Bytes format = FormatBytes(WAVE_FORMAT_PCM, 1, 11025, 16);
  PCMWAVEFORMAT pcm{};
  std::memcpy(&pcm, format.data(), sizeof pcm);
  const std::string out = Path("calls.wav");
  WaveWriter* writer = OpenWaveWriter(out.c_str(), &pcm);
  ASSERT_NE(writer, nullptr);
  EXPECT_STREQ(writer->path, out.c_str());
  EXPECT_EQ(writer->riffChunk.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
  EXPECT_EQ(writer->chunk.ckid, mmioFOURCC('d', 'a', 't', 'a'));
  const Bytes data = Ramp(9);
  EXPECT_EQ(WriteWaveSamples(writer, data.data(), 9), 9u);
  EXPECT_EQ(writer->bytesWritten, 9u);
  EXPECT_EQ(CloseWaveWriter(writer), 1);
  EXPECT_EQ(morvelo::test::ReadFileBytes(out), WaveFile(format, data));
  EXPECT_EQ(CloseWaveWriter(nullptr), 0);
  EXPECT_EQ(WriteWaveSamples(nullptr, data.data(), 9), 0u);
}

}  // namespace
