// TimeExpandFile on small generated files: the output against the plain
// model, the header, the progress calls, every message, the refused
// ratios and the walk over the input's chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "morvelo/progress_recorder.h"
#include "morvelo/test_support.h"
#include "platform/user.h"
#include "processing/timeexpand.h"
#include "stretch_reference.h"
#include "trakdisc/riffhead.h"
#include "velkat10/progress.h"

namespace {

using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;
using stretch_test::ModelStretch;
using stretch_test::MusicLike;

constexpr char kUserBreak[] = "File created until user-break but not completly saved ...";

// The recorder, also noting the cursor shown while the run goes on.
class RecordingReporter : public morvelo::test::ProgressRecorder {
 public:
  LONG Begin(HWND owner, LPCSTR caption, LPCSTR text) override {
    cursorDuringRun = SetCursor(0);
    SetCursor(cursorDuringRun);
    return ProgressRecorder::Begin(owner, caption, text);
  }
  HCURSOR cursorDuringRun = 0;
};

std::vector<uint8_t> HeaderBytes(LONG fileLength, INT16 channels, LONG rate, INT16 bits) {
  RiffWaveHeader header;
  INITRIFFHEAD(&header, fileLength, channels, rate, bits);
  std::vector<uint8_t> bytes(44);
  std::memcpy(bytes.data(), &header, 44);
  return bytes;
}

std::vector<uint8_t> CanonicalWave(const std::vector<uint8_t>& samples, INT16 channels = 1, LONG rate = 22050,
                                   INT16 bits = 8) {
  auto bytes = HeaderBytes(static_cast<LONG>(44 + samples.size()), channels, rate, bits);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  return bytes;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
}

// A WAVE file as other programs write it: an 18-byte fmt chunk, then LIST
// and fact chunks before the data and a tag chunk after it.
std::vector<uint8_t> DecoratedWave(const std::vector<uint8_t>& samples, INT16 channels, LONG rate, INT16 bits) {
  std::vector<uint8_t> fmt;
  Put16(fmt, 1);
  Put16(fmt, static_cast<uint16_t>(channels));
  Put32(fmt, static_cast<uint32_t>(rate));
  Put32(fmt, static_cast<uint32_t>(rate * channels * bits / 8));
  Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
  Put16(fmt, static_cast<uint16_t>(bits));
  Put16(fmt, 0);
  std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
  PutChunk(body, "fmt ", fmt);
  PutChunk(body, "LIST", {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 3, 0, 0, 0, 'a', 'b', 0});
  PutChunk(body, "fact", {1, 2, 3, 4});
  PutChunk(body, "data", samples);
  PutChunk(body, "id3 ", std::vector<uint8_t>(300, 0xEE));
  std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<uint8_t> Audio(const std::vector<uint8_t>& file) {
  return file.size() < 44 ? std::vector<uint8_t>{} : std::vector<uint8_t>(file.begin() + 44, file.end());
}
std::vector<uint8_t> Header(const std::vector<uint8_t>& file) {
  return std::vector<uint8_t>(file.begin(), file.begin() + std::min<size_t>(44, file.size()));
}

class TimeExpandTest : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    reporter = std::make_shared<RecordingReporter>();
    previous = velkat10::SetProgressReporter(reporter);
    SelectQualityMode(0);
  }
  void TearDown() override {
    velkat10::SetProgressReporter(previous);
    TempRoot::TearDown();
  }

  // Writes `file` as the input, runs the engine, returns the output file.
  std::vector<uint8_t> Run(const std::vector<uint8_t>& file, INT16 ratio, int* result = nullptr) {
    WriteFileBytes(Path("in.wav"), file);
    const int r = TimeExpandFile(7, Path("out.wav").c_str(), Path("in.wav").c_str(), ratio);
    if (result) *result = r;
    return ReadFileBytes(Path("out.wav"));
  }

  std::shared_ptr<RecordingReporter> reporter;
  std::shared_ptr<velkat10::ProgressReporter> previous;
};

TEST_F(TimeExpandTest, DoublesAtTwoHundredPercentAsTheModelDoes) {
  const auto samples = MusicLike(30000, 1);
  SetCursor(LoadCursor(0, IDC_ARROW));
  int result = 0;
  const auto out = Run(CanonicalWave(samples), 200, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Audio(out), ModelStretch(samples, 1000, 200));
  EXPECT_EQ(Header(out), HeaderBytes(static_cast<LONG>(out.size()), 1, 22050, 8));
  // hop 250, 500 samples per block: the first H samples, then one block per
  // hop until the block start reaches total = length - 2N.
  const size_t blocks = (samples.size() - 2000 + 249) / 250 + 1;
  EXPECT_EQ(Audio(out).size(), 500 + 500 * blocks);
  EXPECT_TRUE(Boxes().empty());

  ASSERT_EQ(reporter->begins.size(), 1u);
  EXPECT_EQ(reporter->ends, 1);
  EXPECT_EQ(reporter->begins[0].owner, 7);
  EXPECT_EQ(reporter->begins[0].caption, "Time expansion");
  EXPECT_EQ(reporter->begins[0].text, "We are on air...");
  ASSERT_EQ(reporter->steps.size(), Audio(out).size() / 500 - 1);
  const LONG total = static_cast<LONG>(samples.size()) - 2000;
  for (size_t i = 0; i < reporter->steps.size(); ++i) {
    EXPECT_EQ(reporter->steps[i].first, i == 0 ? 0 : static_cast<LONG>(250 * (i - 1))) << i;
    EXPECT_EQ(reporter->steps[i].second, total);
  }
  EXPECT_EQ(reporter->cursorDuringRun, LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(SetCursor(0), LoadCursor(0, IDC_ARROW));
}

TEST_F(TimeExpandTest, EveryModeAndRatioMatchesTheModel) {
  enum class Kind { Music, Noisy, Constant };
  struct Case {
    UINT mode;
    INT16 ratio;
    int frame;
    Kind kind;
    bool endsShort = false;
  };
  const Case cases[] = {
      {0, 150, 1000, Kind::Music},  // hop 333
      {1, 80, 1000, Kind::Music},   // hop 625: a pass reaches past what it read
      {3, 200, 2000, Kind::Music},    {5, 300, 2000, Kind::Noisy}, {6, 400, 500, Kind::Music},
      {8, 110, 500, Kind::Noisy},     {2, 1000, 1000, Kind::Noisy},
      {7, 25000, 500, Kind::Music},  // hop 1
      {0, 200, 1000, Kind::Constant},  // every match at offset 0, the fade's gain just under 1
      // Shortening, with 2N + 10 hops + 1 samples: the last block starts
      // 2N + 1 - hop samples before the end, so it runs past the data and
      // keeps bytes of the block before; at 20 % the hop passes over data.
      {0, 40, 1000, Kind::Music, true}, {6, 30, 500, Kind::Noisy, true}, {1, 20, 1000, Kind::Noisy, true},
  };
  for (const Case& c : cases) {
    SelectQualityMode(c.mode);
    ASSERT_EQ(TimeExpandFrameLength(), c.frame);
    const int hop = ((c.frame * 100) / c.ratio) / 2;
    const size_t count = c.endsShort ? 2 * c.frame + 10 * hop + 1 : c.ratio > 5000 ? 4100 : 24001;
    std::vector<uint8_t> samples = MusicLike(count, c.mode);
    if (c.kind == Kind::Noisy)
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(samples[i] ^ ((i * 2654435761u) >> 27));
    if (c.kind == Kind::Constant) std::fill(samples.begin(), samples.end(), 200);
    const auto out = Run(CanonicalWave(samples, 1, 11025, 8), c.ratio);
    EXPECT_EQ(Audio(out), ModelStretch(samples, c.frame, c.ratio)) << "mode " << c.mode << " ratio " << c.ratio;
    EXPECT_EQ(Header(out), HeaderBytes(static_cast<LONG>(out.size()), 1, 11025, 8));
    if (c.kind == Kind::Constant) {
      // The two weights sum to almost 1; the shifts round each product down.
      for (uint8_t b : Audio(out)) ASSERT_NEAR(b, 200, 1);
    }
  }
  EXPECT_TRUE(Boxes().empty());
}

// Inputs longer than the engine's input window and outputs longer than
// its output buffers: blocks matched in place across refills of the window,
// buffers written while the next one fills.
TEST_F(TimeExpandTest, LongInputsMatchTheModel) {
  struct Case {
    UINT mode;
    INT16 ratio;
    int frame;
  };
  for (const Case c : {Case{0, 200, 1000}, Case{5, 130, 2000}, Case{7, 90, 500}}) {
    SelectQualityMode(c.mode);
    const std::vector<uint8_t> samples = MusicLike(700001, c.mode);
    const auto out = Run(CanonicalWave(samples, 1, 22050, 8), c.ratio);
    EXPECT_EQ(Audio(out), ModelStretch(samples, c.frame, c.ratio)) << "mode " << c.mode << " ratio " << c.ratio;
    EXPECT_EQ(Header(out), HeaderBytes(static_cast<LONG>(out.size()), 1, 22050, 8));
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TimeExpandTest, ShortInputs) {
  const auto samples = MusicLike(2000, 2);
  // Fewer than 2N bytes: exactly one block, 2H audio bytes.
  auto out = Run(CanonicalWave({samples.begin(), samples.begin() + 1999}), 200);
  EXPECT_EQ(Audio(out), ModelStretch({samples.begin(), samples.begin() + 1999}, 1000, 200));
  EXPECT_EQ(Audio(out).size(), 1000u);
  EXPECT_EQ(reporter->steps.size(), 1u);
  EXPECT_TRUE(Boxes().empty());

  // Fewer than N bytes: still one block; what lies past the input is not
  // the input's, so only the first bytes and the length are known.
  out = Run(CanonicalWave({samples.begin(), samples.begin() + 100}), 200);
  ASSERT_EQ(Audio(out).size(), 1000u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 44, out.begin() + 144),
            std::vector<uint8_t>(samples.begin(), samples.begin() + 100));
  EXPECT_EQ(Header(out), HeaderBytes(44 + 1000, 1, 22050, 8));

  // Exactly 2N bytes: the first progress call gets total 0, a stop.
  out = Run(CanonicalWave(samples), 200);
  EXPECT_EQ(Audio(out), std::vector<uint8_t>(samples.begin(), samples.begin() + 500));
  EXPECT_EQ(Header(out), HeaderBytes(44 + 500, 1, 22050, 8));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, kUserBreak);
  EXPECT_EQ(Boxes()[0].caption, "User-break");
  EXPECT_EQ(Boxes()[0].owner, 7);
  EXPECT_EQ(Boxes()[0].type, MB_OK | MB_ICONSTOP);
}

TEST_F(TimeExpandTest, UserBreakFinishesTheFile) {
  const auto samples = MusicLike(20000, 3);
  for (int stopAt : {1, 4}) {
    boxes->Clear();
    reporter->steps.clear();
    reporter->stopFromStep = stopAt;
    int result = 0;
    const auto out = Run(CanonicalWave(samples), 200, &result);
    EXPECT_EQ(result, 1);
    const auto audio = Audio(out);
    if (stopAt == 1)
      EXPECT_EQ(audio, std::vector<uint8_t>(samples.begin(), samples.begin() + 500));
    else
      EXPECT_EQ(audio, ModelStretch(samples, 1000, 200, stopAt - 1));
    EXPECT_EQ(Header(out), HeaderBytes(static_cast<LONG>(out.size()), 1, 22050, 8));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, kUserBreak);
    EXPECT_EQ(Boxes()[0].caption, "User-break");
    EXPECT_EQ(reporter->ends, stopAt == 1 ? 1 : 2);
  }
}

// The disk fills half way through the output: the run fails, the file the
// output named is as it was and no temporary is left beside it.
TEST_F(TimeExpandTest, AFailedRunKeepsTheFileItWasToReplace) {
  WriteFileBytes(Path("in.wav"), CanonicalWave(MusicLike(60000, 1)));
  const std::vector<uint8_t> old = CanonicalWave(MusicLike(3000, 1));
  WriteFileBytes(Path("out.wav"), old);
  const std::string in = Path("in.wav"), out = Path("out.wav");
  const int status = morvelo::test::RunWithFileSizeLimit(70000, [&] {
    return TimeExpandFile(7, out.c_str(), in.c_str(), 200);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(out), old);
  EXPECT_EQ(morvelo::test::FolderNames(dir.string()), (std::vector<std::string>{"drive_c", "in.wav", "out.wav"}));
}

TEST_F(TimeExpandTest, QualityModesOutsideTheTableKeepTheFrame) {
  struct Step {
    UINT index;
    int frame;
    int grade;
  };
  const Step steps[] = {{3, 2000, 300}, {static_cast<UINT>(-1), 2000, 300}, {9, 2000, 300},
                        {6, 500, 200},  {8, 500, 800},                      {0, 1000, 100},
                        {5, 2000, 1600}};
  for (const Step& s : steps) {
    SelectQualityMode(s.index);
    EXPECT_EQ(TimeExpandFrameLength(), s.frame) << s.index;
    EXPECT_EQ(TimeExpandModeGrade(), s.grade) << s.index;
  }
}

TEST_F(TimeExpandTest, RefusalsAndOpenFailures) {
  WriteFileBytes(Path("in.wav"), CanonicalWave(MusicLike(5000, 4)));
  struct Case {
    const char* name;
    UINT mode;
    INT16 ratio;
    std::string output;
    std::string input;
    std::string text;
    std::string caption;
    HWND owner;
    UINT type;
  };
  const std::string in = Path("in.wav"), out = Path("out.wav");
  const std::string missingIn = Path("none.wav"), missingOut = Path("no/such/folder/out.wav");
  const Case cases[] = {
      {"zero ratio", 0, 0, out, in, "Can't expand by 0 %: the ratio must be greater than 0 %.", "Time expansion", 7,
       MB_OK | MB_ICONEXCLAMATION},
      {"negative ratio", 0, -150, out, in, "Can't expand by -150 %: the ratio must be greater than 0 %.",
       "Time expansion", 7, MB_OK | MB_ICONEXCLAMATION},
      {"hop of 0", 6, 25001, out, in,
       "Can't expand by 25001 % in this quality mode: the ratio is too large.", "Time expansion", 7,
       MB_OK | MB_ICONEXCLAMATION},
      {"missing input", 0, 200, out, missingIn, "Can't open " + missingIn + " for reading!", "File Error", 0, MB_OK},
      {"unwritable output", 0, 200, missingOut, in, "Can't open " + missingOut + " for writing!", "File Error", 0,
       MB_OK},
      {"output is the input", 0, 200, in, in, "Can't write " + in + ": it is the file being expanded!",
       "File Error", 0, MB_OK},
  };
  const auto inputBefore = ReadFileBytes(in);
  for (const Case& c : cases) {
    boxes->Clear();
    SelectQualityMode(c.mode);
    EXPECT_EQ(TimeExpandFile(7, c.output.c_str(), c.input.c_str(), c.ratio), 0) << c.name;
    ASSERT_EQ(Boxes().size(), 1u) << c.name;
    EXPECT_EQ(Boxes()[0].text, c.text) << c.name;
    EXPECT_EQ(Boxes()[0].caption, c.caption) << c.name;
    EXPECT_EQ(Boxes()[0].owner, c.owner) << c.name;
    EXPECT_EQ(Boxes()[0].type, c.type) << c.name;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    EXPECT_EQ(ReadFileBytes(in), inputBefore) << c.name;
  }
  EXPECT_TRUE(reporter->begins.empty());
}

TEST_F(TimeExpandTest, WriteFailureIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteFileBytes(Path("in.wav"), CanonicalWave(MusicLike(300000, 5)));
  EXPECT_EQ(TimeExpandFile(7, "/dev/full", Path("in.wav").c_str(), 200), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Can't write /dev/full!");
  EXPECT_EQ(Boxes()[0].caption, "File Error");
  EXPECT_EQ(reporter->ends, 1);
}

TEST_F(TimeExpandTest, ReadsTheChunksOfTheInput) {
  const auto samples = MusicLike(9001, 6);
  const auto expected = ModelStretch(samples, 1000, 200);

  // fmt of 18 bytes, LIST and fact before the data, a tag after it.
  auto out = Run(DecoratedWave(samples, 2, 11025, 16), 200);
  EXPECT_EQ(Audio(out), expected);
  EXPECT_EQ(Header(out), HeaderBytes(static_cast<LONG>(out.size()), 2, 11025, 16));

  // A canonical file gives the same bytes.
  const auto canonical = Run(CanonicalWave(samples, 2, 11025, 16), 200);
  EXPECT_EQ(canonical, out);

  // No RIFF form: the fixed offsets of the canonical header.
  auto raw = CanonicalWave(samples, 1, 8000, 8);
  std::memcpy(raw.data(), "XXXX", 4);
  out = Run(raw, 200);
  EXPECT_EQ(Audio(out), expected);
  EXPECT_EQ(Header(out), HeaderBytes(static_cast<LONG>(out.size()), 1, 8000, 8));

  // A data length past the end of the file: only what is there is stretched.
  auto overlong = CanonicalWave(samples);
  const uint32_t claimed = 0x7FFFFF00;
  std::memcpy(overlong.data() + 40, &claimed, 4);
  out = Run(overlong, 200);
  EXPECT_EQ(Audio(out), expected);

  // Shorter than a header: no data at all, whatever the last run left in
  // the header buffer, so a single block.
  out = Run({'R', 'I', 'F', 'F', 1, 2}, 200);
  EXPECT_EQ(Audio(out).size(), 1000u);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
