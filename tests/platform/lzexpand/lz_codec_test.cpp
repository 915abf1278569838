// The compressed-file codec: round trips over the kinds of data a
// distribution holds, files written by the Debian tools and read by them,
// and broken files, which must give an error code and nothing else.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "morvelo/test_support.h"
#include "platform/lzexpand.h"

namespace {

using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Random(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(random());
  return out;
}

// Text with repeats near and far (past the 4096-byte window), and runs.
std::vector<uint8_t> Prose(size_t n) {
  const std::string words[] = {"slow ", "down ", "the ", "passage ", "loop ", "and ", "listen ", "again\r\n"};
  std::vector<uint8_t> out;
  std::mt19937 random(7);
  while (out.size() < n) {
    if (random() % 50 == 0) out.insert(out.end(), 40 + random() % 60, static_cast<uint8_t>('A' + random() % 3));
    const std::string& w = words[random() % 8];
    out.insert(out.end(), w.begin(), w.end());
  }
  out.resize(n);
  return out;
}

struct Case {
  const char* name;
  std::vector<uint8_t> data;
};

std::vector<Case> Cases() {
  std::vector<uint8_t> ring(10000);
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint8_t>(i % 4096 == 0 ? 1 : i % 251);
  return {{"empty", {}},
          {"one byte", Bytes("x")},
          {"short", Bytes("abcabcabcabc")},
          {"blanks", std::vector<uint8_t>(100, ' ')},
          {"long text", Prose(300000)},
          {"incompressible", Random(70000, 3)},
          {"period of the window", ring},
          {"zeros", std::vector<uint8_t>(50000, 0)}};
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveDebianTools() { return Shell("command -v msexpand >/dev/null && command -v mscompress >/dev/null") == 0; }

TEST(LzCodec, RoundTripsEveryKindOfData) {
  for (const Case& c : Cases()) {
    const auto packed = platform::lz::Compress(c.data, 'E');
    EXPECT_TRUE(platform::lz::IsCompressed(packed)) << c.name;
    int error = 1;
    const auto back = platform::lz::Expand(packed, &error);
    ASSERT_TRUE(back) << c.name << " error " << error;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(*back, c.data) << c.name;
  }
  // Repetitive data shrinks, random data grows by at most one flag byte in eight.
  EXPECT_LT(platform::lz::Compress(Prose(300000)).size(), 300000u / 3);
  EXPECT_LE(platform::lz::Compress(Random(80000, 5)).size(), 80000u + 80000u / 8 + 16);
}

TEST(LzCodec, HeaderCarriesLengthAndLastCharacter) {
  const auto packed = platform::lz::Compress(Bytes("hello"), 'E');
  ASSERT_GE(packed.size(), platform::lz::kHeaderSize);
  EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "SZDD");
  EXPECT_EQ(packed[8], 'A');
  EXPECT_EQ(packed[9], 'E');
  EXPECT_EQ(packed[10], 5);
  EXPECT_EQ(packed[11] | packed[12] | packed[13], 0);
}

TEST(LzCodec, PlainFilesPassThrough) {
  const auto plain = Bytes("SZDX not a compressed file");
  const auto back = platform::lz::Expand(plain);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, plain);
}

TEST(LzCodec, BrokenFilesGiveAnErrorCode) {
  const auto packed = platform::lz::Compress(Prose(20000));
  struct Broken {
    const char* name;
    std::vector<uint8_t> bytes;
    int error;
  };
  auto wrongMethod = packed;
  wrongMethod[8] = 'B';
  auto lyingLength = packed;
  lyingLength[13] = 0x7F;  // claims two gigabytes
  std::vector<Broken> cases = {
      {"header cut", {packed.begin(), packed.begin() + 10}, LZERROR_READ},
      {"no data", {packed.begin(), packed.begin() + platform::lz::kHeaderSize}, LZERROR_READ},
      {"cut in the middle", {packed.begin(), packed.begin() + packed.size() / 2}, LZERROR_READ},
      {"last byte missing", {packed.begin(), packed.end() - 1}, LZERROR_READ},
      {"unknown method", wrongMethod, LZERROR_UNKNOWNALG},
      {"length past the data", lyingLength, LZERROR_READ},
  };
  for (const Broken& b : cases) {
    int error = 0;
    EXPECT_FALSE(platform::lz::Expand(b.bytes, &error)) << b.name;
    EXPECT_EQ(error, b.error) << b.name;
  }
}

class LzInterop : public morvelo::test::TempRoot {};

TEST_F(LzInterop, DebianToolExpandsWhatWeWrite) {
  if (!HaveDebianTools()) GTEST_SKIP() << "mscompress is not installed";
  for (const Case& c : Cases()) {
    WriteFileBytes(Path("in"), c.data);
    ASSERT_EQ(Shell(std::string(MORVELO_LZCOMP) + " '" + Path("in") + "' '" + Path("packed") + "'"), 0);
    ASSERT_EQ(Shell("msexpand < '" + Path("packed") + "' > '" + Path("out") + "' 2>/dev/null"), 0) << c.name;
    EXPECT_EQ(ReadFileBytes(Path("out")), c.data) << c.name;
  }
}

TEST_F(LzInterop, WeExpandWhatDebianToolWrites) {
  if (!HaveDebianTools()) GTEST_SKIP() << "mscompress is not installed";
  for (const Case& c : Cases()) {
    WriteFileBytes(Path("in"), c.data);
    std::filesystem::remove(Path("in_"));
    ASSERT_EQ(Shell("mscompress '" + Path("in") + "' >/dev/null 2>&1"), 0) << c.name;
    const auto back = platform::lz::Expand(ReadFileBytes(Path("in_")));
    ASSERT_TRUE(back) << c.name;
    // Both expanders agree; Debian's compressor mangles the first bytes of
    // inputs of a dozen bytes or so, so only longer ones must come back as
    // they were. (Its expander reads one byte past a header of length 0,
    // where ours keeps to the header.)
    ASSERT_EQ(Shell("msexpand < '" + Path("in_") + "' > '" + Path("out") + "' 2>/dev/null"), 0) << c.name;
    if (!c.data.empty()) {
      EXPECT_EQ(*back, ReadFileBytes(Path("out"))) << c.name;
    }
    EXPECT_EQ(back->size(), c.data.size()) << c.name;
    if (c.data.size() >= 64) {
      EXPECT_EQ(*back, c.data) << c.name;
    }
  }
}

}  // namespace
