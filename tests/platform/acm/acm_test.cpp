// The audio-conversion service on small files built here: what it says of
// a file, what it writes, and that a stop or a failure leaves the target
// as it was.
#include "platform/acm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "morvelo/test_support.h"

namespace {

namespace fs = std::filesystem;
using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;
using platform::acm::ConvertStatus;
using platform::acm::ConvertToPcmWave;
using platform::acm::PcmWaveTarget;
using platform::acm::QuerySoundFile;

// Appends the low bytes of value, lowest first: 44100 is 0xAC44, and two bytes give 44 AC. At most
// 4 bytes may be asked for, since a shift by 32 is undefined.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A canonical PCM WAVE file of the given data.
std::vector<uint8_t> Wave(const std::vector<uint8_t>& data, int channels, uint32_t rate, int bits) {
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk with its
  // header and 8 for the data header make 36, plus the data.
  PutLe(out, 36 + static_cast<uint32_t>(data.size()), 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(channels), 2);
  PutLe(out, rate, 4);
  // Bytes per second, then bytes per frame: 44100 Hz in 16-bit stereo gives 176400 and 4.
  PutLe(out, rate * static_cast<uint32_t>(channels * bits / 8), 4);
  PutLe(out, static_cast<uint32_t>(channels * bits / 8), 2);
  PutLe(out, static_cast<uint32_t>(bits), 2);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  PutLe(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Negative samples go out in two's complement: -256 is 0xFF00 and becomes 00 FF.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

// Reads four bytes from at without a bounds check, so the caller must know that the buffer reaches
// that far. The top byte is widened first because shifting a value of 128 or more by 24 would not
// fit an int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Asks the shell whether sox is on the path. Where it is missing, the checks that need it are
// passed over and the tests still run.
bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// Works in a fresh temporary folder. Leftovers names whatever lies there beyond the files a test
// expects, which is how the stop and failure cases show that no partial output stays behind.
class AcmTest : public morvelo::test::TempRoot {
 protected:
  // Files in the folder other than the test's own: a temporary left behind.
  std::vector<std::string> Leftovers(std::initializer_list<std::string> expected) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      // drive_c belongs to the folder's own set-up and is no leftover.
      if (name != "drive_c" && std::find(expected.begin(), expected.end(), name) == expected.end())
        found.push_back(name);
    }
    return found;
  }
};

TEST_F(AcmTest, ServiceLoads) {
  std::string error;
  EXPECT_TRUE(platform::acm::ServiceAvailable(&error)) << error;
}

TEST_F(AcmTest, QueryTellsFormatOrReason) {
  // 400 samples in two channels make the 200 frames expected below; the mono file has one frame
  // for each of its 50 bytes.
  WriteFileBytes(Path("cd.wav"), Wave(Pcm16(std::vector<int16_t>(400, 7)), 2, 44100, 16));
  WriteFileBytes(Path("eight.wav"), Wave(std::vector<uint8_t>(50, 128), 1, 11025, 8));
  WriteFileBytes(Path("notes.txt"), {'h', 'e', 'l', 'l', 'o', '\n'});
  WriteFileBytes(Path("empty.wav"), {});
  // A directory with a sound file's name, so the refusal must come from what it is and not from
  // its extension.
  fs::create_directories(dir / "folder.wav");

  struct Good {
    const char* file;
    const char* container;
    bool pcmWave;
    int bits, channels;
    long rate;
    uint64_t frames;
  };
  // The type is spelled out in each element because a braced list in a range loop cannot deduce
  // it.
  for (const Good& c : {Good{"cd.wav", "WAVE", true, 16, 2, 44100, 200}, Good{"eight.wav", "WAVE", true, 8, 1, 11025, 50}}) {
    std::string error;
    const auto format = QuerySoundFile(Path(c.file), &error);
    ASSERT_TRUE(format) << c.file << ": " << error;
    EXPECT_EQ(format->container, c.container);
    EXPECT_EQ(format->encoding, "PCM");
    EXPECT_EQ(format->pcmWave, c.pcmWave);
    EXPECT_EQ(format->bits, c.bits);
    EXPECT_EQ(format->channels, c.channels);
    EXPECT_EQ(format->rate, c.rate);
    EXPECT_EQ(format->frames, c.frames);
  }

  struct Bad {
    const char* file;
    std::string reason;
  };
  const Bad bad[] = {
      {"none.wav", "can't open " + Path("none.wav") + " for reading: No such file or directory"},
      {"folder.wav", "can't read " + Path("folder.wav") + ": it is a directory"},
      {"notes.txt", "can't read " + Path("notes.txt") + ": not a sound file this system reads"},
      {"empty.wav", "can't read " + Path("empty.wav") + ": the file is empty"},
  };
  for (const Bad& c : bad) {
    std::string error;
    EXPECT_FALSE(QuerySoundFile(Path(c.file), &error)) << c.file;
    // rfind from position 0 can match only at the start, so the message must begin with the reason
    // and may go on with further detail.
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
  }

  if (HaveSox()) {
    // The quotes keep the path whole in the shell. A quarter of a second at 48000 Hz gives the
    // 12000 frames checked below.
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 2 -b 16 '" + Path("tone.flac") + "' synth 0.25 sine 440").c_str()), 0);
    const auto flac = QuerySoundFile(Path("tone.flac"));
    ASSERT_TRUE(flac);
    EXPECT_EQ(flac->container, "FLAC");
    EXPECT_FALSE(flac->pcmWave);
    EXPECT_EQ(flac->channels, 2);
    EXPECT_EQ(flac->rate, 48000);
    EXPECT_EQ(flac->frames, 12000u);
  }
}

// Checks every header field at its fixed offset in the 44-byte header, and the data byte for byte,
// for each pair of source and target.
TEST_F(AcmTest, WritesCanonicalWave) {
  struct Case {
    const char* name;
    std::vector<uint8_t> source;
    PcmWaveTarget target;
    std::vector<uint8_t> data;  // expected data chunk; the file adds a pad byte when it is odd
  };
  const std::vector<uint8_t> eight{0, 1, 127, 128, 129, 200, 255};
  // Targets are bits, channels, rate and dither; an empty one takes the defaults. Going to 8 bits
  // divides by 256 and adds 128: -256 gives 127, 0 gives 128 and 32512 gives 255. Going to mono
  // takes the mean of both channels: 1000 and -1000 give 0, and two samples of 32767 stay 32767
  // without overflowing.
  const Case cases[] = {
      // 8-bit samples that need no change pass exactly, without dither.
      {"eight-bit mono, odd length", Wave(eight, 1, 22050, 8), {}, eight},
      {"eight-bit doubled to stereo", Wave({10, 250}, 1, 22050, 8), {8, 2, 22050, true}, {10, 10, 250, 250}},
      {"no frames", Wave({}, 1, 22050, 8), {}, {}},
      {"no frames, 16-bit stereo", Wave({}, 2, 44100, 16), {16, 2, 44100, true}, {}},
      // 16-bit on exact 8-bit steps, without dither: the steps.
      {"16-bit to 8 bits", Wave(Pcm16({-32768, -256, 0, 256, 32512}), 1, 22050, 16), {8, 1, 22050, false},
       {0, 127, 128, 129, 255}},
      {"stereo mean", Wave(Pcm16({1000, -1000, 32767, 32767}), 2, 8000, 16), {16, 1, 8000, false}, Pcm16({0, 32767})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(Path("in.wav"), c.source);
    const auto result = ConvertToPcmWave(Path("in.wav"), Path("out.wav"), c.target);
    ASSERT_EQ(result.status, ConvertStatus::Converted) << result.error;
    const auto out = ReadFileBytes(Path("out.wav"));
    // Chunks are padded to an even length: the seven data bytes of the first case take one more,
    // so the file has 44 + 7 + 1 = 52 bytes.
    const size_t pad = c.data.size() & 1;
    ASSERT_EQ(out.size(), 44 + c.data.size() + pad);
    EXPECT_EQ(std::memcmp(out.data(), "RIFF", 4), 0);
    // The RIFF size counts the pad byte, while the data size checked further down does not: 44 and
    // 7 for the first case.
    EXPECT_EQ(Le32(out, 4), out.size() - 8);
    EXPECT_EQ(std::memcmp(out.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(out, 16), 16u);
    EXPECT_EQ(Le16(out, 20), 1);
    EXPECT_EQ(Le16(out, 22), c.target.channels);
    EXPECT_EQ(Le32(out, 24), static_cast<uint32_t>(c.target.rate));
    EXPECT_EQ(Le32(out, 28), static_cast<uint32_t>(c.target.rate * c.target.channels * c.target.bits / 8));
    EXPECT_EQ(Le16(out, 32), c.target.channels * c.target.bits / 8);
    EXPECT_EQ(Le16(out, 34), c.target.bits);
    EXPECT_EQ(std::memcmp(out.data() + 36, "data", 4), 0);
    EXPECT_EQ(Le32(out, 40), c.data.size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 44, out.begin() + 44 + static_cast<long>(c.data.size())), c.data);
    if (pad) {
      EXPECT_EQ(out.back(), 0);
    }
    // Frames, not samples or bytes: the four bytes of the doubled stereo case are two frames.
    EXPECT_EQ(result.framesWritten, c.data.size() / static_cast<size_t>(c.target.channels * c.target.bits / 8));
    // Lets an independent reader confirm that the file opens, the empty ones included.
    if (HaveSox()) {
      EXPECT_EQ(std::system(("sox '" + Path("out.wav") + "' -n 2>/dev/null").c_str()), 0);
    }
  }
}

TEST_F(AcmTest, TriangularDitherAveragesBetweenSteps) {
  // A level a quarter of an 8-bit step above 0 (64 of 256): without dither
  // every sample rounds to 128; with it they spread over 127..129 and their
  // mean keeps the quarter.
  WriteFileBytes(Path("in.wav"), Wave(Pcm16(std::vector<int16_t>(20000, 64)), 1, 22050, 16));
  for (bool dither : {false, true}) {
    ASSERT_EQ(ConvertToPcmWave(Path("in.wav"), Path("out.wav"), {8, 1, 22050, dither}).status, ConvertStatus::Converted);
    const auto out = ReadFileBytes(Path("out.wav"));
    double sum = 0;
    int low = 255, high = 0;
    // Starts behind the header; 20000 one-byte samples are an even number, so no pad byte slips
    // into the sum.
    for (size_t i = 44; i < out.size(); ++i) {
      sum += out[i];
      low = std::min<int>(low, out[i]);
      high = std::max<int>(high, out[i]);
    }
    // Taking off 128, the middle of the 8-bit range, leaves the mean level in steps.
    const double mean = sum / static_cast<double>(out.size() - 44) - 128;
    if (!dither) {
      EXPECT_EQ(low, 128);
      EXPECT_EQ(high, 128);
    } else {
      // Dither of up to one step either way moves 0.25 to between -0.75 and 1.25, which rounds to
      // -1, 0 or 1.
      EXPECT_EQ(low, 127);
      EXPECT_EQ(high, 129);
      // 64 / 256 is 0.25. The spread of a single sample shrinks over 20000 of them to far less
      // than the 0.02 allowed.
      EXPECT_NEAR(mean, 0.25, 0.02);
      // The same input gives the same file.
      ASSERT_EQ(ConvertToPcmWave(Path("in.wav"), Path("again.wav"), {8, 1, 22050, true}).status,
                ConvertStatus::Converted);
      EXPECT_EQ(ReadFileBytes(Path("again.wav")), out);
    }
  }
}

TEST_F(AcmTest, ResamplesAndKeepsTheTone) {
  // One second of a 441 Hz tone at 44100 Hz, left channel only.
  std::vector<int16_t> samples;
  // One cycle takes 100 frames, and the second channel stays silent so that the mix to mono halves
  // the level.
  for (int i = 0; i < 44100; ++i) {
    samples.push_back(static_cast<int16_t>(std::lround(20000 * std::sin(2 * M_PI * 441 * i / 44100.0))));
    samples.push_back(0);
  }
  WriteFileBytes(Path("cd.wav"), Wave(Pcm16(samples), 2, 44100, 16));
  const auto result = ConvertToPcmWave(Path("cd.wav"), Path("small.wav"), {16, 1, 22050, true});
  ASSERT_EQ(result.status, ConvertStatus::Converted) << result.error;
  // Half the rate gives half the frames; a resampler may end a frame or two off.
  EXPECT_NEAR(static_cast<double>(result.framesWritten), 22050, 2);
  const auto out = ReadFileBytes(Path("small.wav"));
  int crossings = 0, peak = 0;
  int previous = 0;
  // Passes over 200 samples at each end, where the resampler meets the abrupt start and stop of
  // the tone. At two bytes a sample that leaves about 21650 of 22050.
  for (size_t i = 44 + 2 * 200; i + 2 * 200 < out.size(); i += 2) {
    const int v = static_cast<int16_t>(Le16(out, i));
    // Adds one whenever the sign changes between neighbouring samples.
    crossings += (previous < 0) != (v < 0);
    previous = v;
    peak = std::max(peak, std::abs(v));
  }
  // A sine crosses zero twice a cycle: 2 * 441 * 21650 / 22050 is 866. A wrong rate or pitch would
  // miss this by far more than 4.
  EXPECT_NEAR(crossings, 2 * 441 * 21650 / 22050, 4);
  EXPECT_NEAR(peak, 10000, 100);  // half level: mixed with the silent channel
}

TEST_F(AcmTest, StopAndFailureLeaveTheTargetAsItWas) {
  WriteFileBytes(Path("long.wav"), Wave(Pcm16(std::vector<int16_t>(300000, 1000)), 1, 44100, 16));
  const std::vector<uint8_t> old{'o', 'l', 'd'};
  // The old content is no sound file, so even a partly written target would be noticed.
  WriteFileBytes(Path("keep.wav"), old);

  int calls = 0;
  // The callback gets the progress in source frames and returns whether to go on.
  auto result = ConvertToPcmWave(Path("long.wav"), Path("keep.wav"), {}, [&](uint64_t done, uint64_t total) {
    EXPECT_EQ(total, 300000u);
    EXPECT_LE(done, total);
    return ++calls < 3;
  });
  EXPECT_EQ(result.status, ConvertStatus::Stopped);
  // The third call returned false, and a fourth would mean the conversion carried on after being
  // told to stop.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(ReadFileBytes(Path("keep.wav")), old);
  EXPECT_EQ(Leftovers({"long.wav", "keep.wav"}), std::vector<std::string>{});

  WriteFileBytes(Path("notes.txt"), {'x', 'y', 'z'});
  result = ConvertToPcmWave(Path("notes.txt"), Path("keep.wav"), {});
  EXPECT_EQ(result.status, ConvertStatus::Failed);
  EXPECT_EQ(result.error.rfind("can't read " + Path("notes.txt") + ": ", 0), 0u) << result.error;
  // The target's folder does not exist, and the message must name the target and not the source.
  result = ConvertToPcmWave(Path("long.wav"), Path("no/such/out.wav"), {});
  EXPECT_EQ(result.status, ConvertStatus::Failed);
  EXPECT_EQ(result.error, "can't write " + Path("no/such/out.wav") + ": No such file or directory");
  // 12 bits is not a depth the service writes, so the request fails and the target stays
  // untouched.
  result = ConvertToPcmWave(Path("long.wav"), Path("keep.wav"), {12, 1, 22050, true});
  EXPECT_EQ(result.status, ConvertStatus::Failed);
  EXPECT_EQ(ReadFileBytes(Path("keep.wav")), old);
  EXPECT_EQ(Leftovers({"long.wav", "keep.wav", "notes.txt"}), std::vector<std::string>{});

  // A complete run replaces the target, keeping its permissions; the source
  // may be the target itself.
  fs::permissions(Path("keep.wav"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  result = ConvertToPcmWave(Path("long.wav"), Path("keep.wav"), {}, [](uint64_t, uint64_t) { return true; });
  ASSERT_EQ(result.status, ConvertStatus::Converted) << result.error;
  EXPECT_EQ(fs::status(Path("keep.wav")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // 300000 frames at 44100 Hz become 150000 at the default 22050 Hz, one byte each in 8-bit mono.
  EXPECT_EQ(ReadFileBytes(Path("keep.wav")).size(), 44u + 150000u);
  // Reads and replaces the same file, which works only if the source is read to its end before the
  // result takes its place.
  result = ConvertToPcmWave(Path("keep.wav"), Path("keep.wav"), {16, 2, 11025, true});
  ASSERT_EQ(result.status, ConvertStatus::Converted) << result.error;
  // Halving the rate again leaves 75000 frames, now four bytes each in 16-bit stereo.
  EXPECT_EQ(ReadFileBytes(Path("keep.wav")).size(), 44u + 4u * 75000u);
}

}  // namespace
