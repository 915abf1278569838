/*
 * Exercises the kernel layer's memory handles, DOS path lookup, file handles, string functions and
 * MulDiv. Memory follows the path allocate, lock, use, unlock, free, and the file tests pass the
 * handle from a create or open call through reads, writes and seeks to a close. After a free or a
 * close, the old handle is tried again and must be refused. The tests that touch files work below
 * a temporary root, while the string and arithmetic tests need no fixture. Several calls signal
 * success with zero or FALSE, so the expected values need care when they are changed.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "morvelo/test_support.h"
#include "platform/kernel.h"

namespace {

using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;

class KernelTest : public morvelo::test::TempRoot {};

TEST_F(KernelTest, GlobalBlocksLockZeroAndFree) {
  // GHND asks for a movable block filled with zeros. The size is above 65535, so a size cut to 16
  // bits would show up in the checks of the last byte and of GlobalSize.
  HGLOBAL block = GlobalAlloc(GHND, 100000);
  ASSERT_NE(block, 0);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[99999], 0);
  EXPECT_EQ(GlobalSize(block), 100000u);
  EXPECT_EQ(GlobalHandle(bytes), block);
  EXPECT_EQ(GlobalUnlock(block), FALSE);  // lock count back to zero
  // GlobalFree returns 0 on success and the handle itself on failure, which is why the second free
  // below expects the block back.
  EXPECT_EQ(GlobalFree(block), 0);
  EXPECT_EQ(GlobalLock(block), nullptr);  // a freed handle is dead
  EXPECT_EQ(GlobalFree(block), block);
}

TEST_F(KernelTest, ReallocKeepsContentsAndInjectedFailures) {
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE, 4);
  auto* bytes = static_cast<uint8_t*>(LocalLock(block));
  std::memcpy(bytes, "abcd", 4);
  LocalUnlock(block);
  // Growing a movable block keeps its handle, but the memory may move. The old pointer is
  // therefore dropped and the block locked again before it is read.
  ASSERT_EQ(LocalReAlloc(block, 8, LMEM_MOVEABLE | LMEM_ZEROINIT), block);
  bytes = static_cast<uint8_t*>(LocalLock(block));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "abcd");
  // The zero-fill flag covers the four added bytes, 4 to 7, and leaves the old contents alone.
  EXPECT_EQ(bytes[7], 0);
  LocalFree(block);

  // Global and local allocations draw on one count: the first failure goes to GlobalAlloc, the
  // second to LocalAlloc, and the third request succeeds. Both failures are used up here, so none
  // is left for a later test.
  platform::FailNextAllocations(2);
  EXPECT_EQ(GlobalAlloc(GHND, 10), 0);
  EXPECT_EQ(LocalAlloc(LHND, 10), 0);
  HGLOBAL after = GlobalAlloc(GHND, 10);
  EXPECT_NE(after, 0);
  GlobalFree(after);
}

TEST_F(KernelTest, DosPathsResolveCaseInsensitivelyInsideTheDrive) {
  const auto driveC = dir / "drive_c";
  std::filesystem::create_directories(driveC / "Waves" / "Old");
  WriteFileBytes((driveC / "Waves" / "Song.wav").string(), {1, 2, 3});

  // Parts that exist take the host's spelling, and parts that do not keep the caller's:
  // WAVES\NEW.WAV becomes Waves/NEW.WAV.
  struct Case {
    const char* path;
    std::filesystem::path expected;
  } cases[] = {
      {"C:\\WAVES\\SONG.WAV", driveC / "Waves" / "Song.wav"},
      {"c:/waves/old/../song.wav", driveC / "Waves" / "Song.wav"},
      {"C:\\WAVES\\NEW.WAV", driveC / "Waves" / "NEW.WAV"},          // to be created
      {"C:\\MISSING\\SUB\\X.WAV", driveC / "MISSING" / "SUB" / "X.WAV"},
      {"C:\\..\\..\\etc\\passwd", driveC / "etc" / "passwd"},       // never above the drive
      {"\\WAVES\\SONG.WAV", driveC / "Waves" / "Song.wav"},
  };
  for (const auto& c : cases) {
    auto resolved = platform::ResolvePath(c.path);
    // The result is optional and is dereferenced on the next line, so an empty one has to stop the
    // test here.
    ASSERT_TRUE(resolved) << c.path;
    EXPECT_EQ(std::filesystem::path(*resolved).lexically_normal(), c.expected.lexically_normal()) << c.path;
  }
  EXPECT_FALSE(platform::ResolvePath("Q:\\X.WAV"));
  EXPECT_FALSE(platform::ResolvePath(""));
  EXPECT_EQ(*platform::ResolvePath("/tmp/Some File.wav"), "/tmp/Some File.wav");

  // The folder "other" is never created; mapping a drive and resolving a path on it do not depend
  // on it being there.
  platform::SetDriveFolder('D', Path("other"));
  EXPECT_EQ(*platform::ResolvePath("D:\\A.TXT"), Path("other") + "/A.TXT");
}

TEST_F(KernelTest, RawFilesReadWriteSeekAndTruncate) {
  const std::string path = Path("raw.bin");
  HFILE out = _lcreat(path.c_str(), 0);
  ASSERT_NE(out, HFILE_ERROR);
  EXPECT_EQ(_lwrite(out, "hello world", 11), 11);
  // The last argument of _llseek is the origin: 0 for the start, 1 for the current position, 2 for
  // the end. Seeking 0 bytes from the end, as below, therefore returns the file's length. It is
  // still 11 after "J" is written, so a write in the middle does not cut the file.
  EXPECT_EQ(_llseek(out, 0, 0), 0);
  EXPECT_EQ(_lwrite(out, "J", 1), 1);
  EXPECT_EQ(_llseek(out, 0, 2), 11);
  EXPECT_EQ(_lclose(out), 0);
  EXPECT_EQ(_lclose(out), HFILE_ERROR);

  HFILE in = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(in, HFILE_ERROR);
  // Zeroed because _lread adds no terminator: the 11 bytes read are followed by a zero that was
  // already there, which the string comparison needs.
  char buffer[32] = {};
  EXPECT_EQ(_lread(in, buffer, sizeof buffer), 11);  // short read at the end
  EXPECT_STREQ(buffer, "Jello world");
  EXPECT_EQ(_lread(in, buffer, sizeof buffer), 0);
  EXPECT_EQ(_lwrite(in, "x", 1), static_cast<UINT>(HFILE_ERROR));  // read-only
  _lclose(in);

  EXPECT_EQ(_lopen(Path("missing.bin").c_str(), OF_READ), HFILE_ERROR);
  // Creating a file does not create the folders above it.
  EXPECT_EQ(_lcreat(Path("no/such/dir/x.bin").c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(_lopen(dir.string().c_str(), OF_READ), HFILE_ERROR);  // a folder is not a file
}

TEST_F(KernelTest, ReadsAndWritesAtAnOffsetKeepThePosition) {
  const std::string path = Path("at.bin");
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "abcdef", 6), 6);
  // The file has 6 bytes and grows to 10: bytes 6 and 7 are the gap, and 8 and 9 hold "XY".
  EXPECT_EQ(platform::WriteFileAt(file, 8, "XY", 2), 2);  // past the end: the gap reads as zeros
  EXPECT_EQ(platform::WriteFileAt(file, 1, "Q", 1), 1);
  EXPECT_EQ(platform::WriteFileAt(file, 3, "", 0), 0);
  EXPECT_EQ(_llseek(file, 0, 1), 6);
  char buffer[16] = {};
  EXPECT_EQ(platform::ReadFileAt(file, 0, buffer, sizeof buffer), 10);  // short at the end
  // Compared as memory, since a string comparison would stop at the first zero of the gap.
  EXPECT_EQ(std::memcmp(buffer, "aQcdef\0\0XY", 10), 0);
  // Starting beyond the end is an ordinary read of nothing, unlike a negative offset, which is an
  // error.
  EXPECT_EQ(platform::ReadFileAt(file, 20, buffer, 4), 0);
  EXPECT_EQ(_llseek(file, 0, 1), 6);
  // The position is still 6, where the first write ended, so "g" fills the first byte of the gap.
  // Reading three bytes from 5 then gives "f", "g" and the zero left at 7.
  EXPECT_EQ(_lwrite(file, "g", 1), 1);  // the file position was left where it was
  EXPECT_EQ(platform::ReadFileAt(file, 5, buffer, 3), 3);
  EXPECT_EQ(std::memcmp(buffer, "fg\0", 3), 0);
  EXPECT_EQ(platform::ReadFileAt(file, -1, buffer, 1), HFILE_ERROR);
  EXPECT_EQ(platform::WriteFileAt(file, -1, "z", 1), HFILE_ERROR);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(platform::ReadFileAt(file, 0, buffer, 1), HFILE_ERROR);  // closed
  EXPECT_EQ(platform::WriteFileAt(file, 0, "z", 1), HFILE_ERROR);
}

TEST_F(KernelTest, AnonymousFilesHoldDataAndLeaveNothingBehind) {
  const auto count = [](const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(folder)) ++n;
    return n;
  };
  // Counted before the files are created, so that whatever the fixture itself put there is not
  // mistaken for something they left.
  const size_t before = count(dir);
  const HFILE a = platform::CreateAnonymousFile("test-a");
  const HFILE b = platform::CreateAnonymousFile("test-b");
  ASSERT_NE(a, HFILE_ERROR);
  ASSERT_NE(b, HFILE_ERROR);
  EXPECT_NE(a, b);
  // More than 65535 bytes, which is why the calls with a LONG count are used.
  std::vector<char> data(300000);
  // The pattern repeats after 256 bytes. Offset 1000 is not a multiple of 256, so a read that
  // wrongly began at 0 would not match.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
  EXPECT_EQ(_hwrite(a, data.data(), static_cast<LONG>(data.size())), static_cast<LONG>(data.size()));
  EXPECT_EQ(_hwrite(b, "other", 5), 5);
  // The length of the first file is unchanged by the write to the second, so the two do not share
  // their data.
  EXPECT_EQ(_llseek(a, 0, 2), static_cast<LONG>(data.size()));
  EXPECT_EQ(_llseek(a, 1000, 0), 1000);
  std::vector<char> back(5000);
  EXPECT_EQ(_hread(a, back.data(), 5000), 5000);
  EXPECT_EQ(std::memcmp(back.data(), data.data() + 1000, 5000), 0);
  // Nothing appeared in the layer's folders.
  EXPECT_EQ(count(dir), before);
  EXPECT_EQ(_lclose(a), 0);
  EXPECT_EQ(_lclose(b), 0);
  EXPECT_EQ(_lread(a, back.data(), 1), static_cast<UINT>(HFILE_ERROR));
}

TEST_F(KernelTest, OpenFileExistDeleteAndErrors) {
  const std::string path = Path("exists.txt");
  WriteFileBytes(path, {'x'});
  OFSTRUCT info{};
  EXPECT_NE(OpenFile(path.c_str(), &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(std::string(info.szPathName), path);
  EXPECT_NE(OpenFile(path.c_str(), &info, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_EXIST), HFILE_ERROR);
  // A missing file in an existing folder and a missing folder have different error codes, and the
  // record carries them because the return value is the same for both.
  EXPECT_EQ(info.nErrCode, DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenFile(Path("none/x.txt").c_str(), &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, DOSERR_PATH_NOT_FOUND);

  HFILE created = OpenFile(path.c_str(), &info, OF_CREATE | OF_WRITE);
  ASSERT_NE(created, HFILE_ERROR);
  _lclose(created);
  EXPECT_TRUE(ReadFileBytes(path).empty());
}

TEST(KernelStrings, WsprintfUsesTheOriginalArgumentWidths) {
  char out[128];
  // Each row formats into the one buffer and is copied to a string before the next row runs. Plain
  // %d, %u and %x take 16 bits: 40000 - 65536 = -25536, 70000 - 65536 = 4464, and 0x12345 keeps
  // 2345. The l forms take 32 bits. A minus sign counts towards the width, so %05d of -42 is
  // -0042.
  struct Case {
    std::string got, expected;
  } cases[] = {
      {(wsprintf(out, "%d|%u|%x", 40000, 70000, 0x12345), out), "-25536|4464|2345"},
      {(wsprintf(out, "%ld|%lu|%lX", LONG{40000}, DWORD{4000000000u}, DWORD{0xABCDEF}), out), "40000|4000000000|ABCDEF"},
      {(wsprintf(out, "[%5d][%-5d][%05d][%05ld]", 42, 42, -42, LONG{-42}), out), "[   42][42   ][-0042][-0042]"},
      {(wsprintf(out, "%s=%c %.3s %%", "key", 'v', "abcdef"), out), "key=v abc %"},
      {(wsprintf(out, "%#x %#lX", 255, DWORD{255}), out), "0xff 0XFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(KernelStrings, CopiesAndCompares) {
  char buffer[8];
  // The size includes the closing zero, so 8 bytes keep seven characters.
  lstrcpyn(buffer, "abcdefghij", sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefg");
  lstrcpy(buffer, "ab");
  lstrcat(buffer, "cd");
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(lstrlen(buffer), 4);
  EXPECT_EQ(lstrcmpi("Hello", "hELLO"), 0);
  EXPECT_LT(lstrcmp("A", "a"), 0);
}

}  // namespace

namespace {
TEST(KernelArithmetic, MulDivRoundsAndRefusesZero) {
  // The product is formed before the division: 8 * 96 / 72 = 768 / 72, which rounds to 11. Halves
  // go away from zero, so results for negative input mirror those for positive.
  EXPECT_EQ(MulDiv(8, 96, 72), 11);     // 10.67
  EXPECT_EQ(MulDiv(-8, 96, 72), -11);
  EXPECT_EQ(MulDiv(1, 3, 2), 2);        // 1.5 away from zero
  EXPECT_EQ(MulDiv(-1, 3, 2), -2);
  EXPECT_EQ(MulDiv(100000, 100000, 1000), 10000000);  // no 32-bit overflow
  // A zero divisor gives -1, which is also a possible ordinary result, so callers cannot tell the
  // two apart by the value alone.
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
}
}  // namespace
