// LZ handles on files of the layer's drives: compressed and plain sources
// copy alike, and a target takes its new contents only when the copy into
// it completed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "morvelo/test_support.h"
#include "platform/lzexpand.h"

namespace {

using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;

// These tests run the LZ calls as an installer would, opening a source and a target, copying and
// closing, then look at the files on disk. Copy is that whole path in one call and returns either
// the byte count or the first negative error code. Program supplies the same contents each time it
// is called, so expected bytes need not be stored.
class LzFiles : public morvelo::test::TempRoot {
 protected:
  std::string C(const std::string& name) { return Path("drive_c/" + name); }
  std::vector<uint8_t> Program() {
    std::vector<uint8_t> bytes;
    // The first term repeats every 13 bytes, so the data compresses well. The second rises by one
    // every 1000 bytes, so pieces put back in the wrong place would show.
    for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<uint8_t>((i * 7) % 13 + (i / 1000)));
    return bytes;
  }
  // Copies `source` to `target` as the installer does; the copy's result.
  LONG Copy(const char* source, const char* target) {
    OFSTRUCT in{}, out{};
    const HFILE from = LZOpenFile(source, &in, OF_READ);
    // A negative handle is itself the error code and is passed on as the result.
    if (from < 0) return from;
    const HFILE to = LZOpenFile(target, &out, OF_CREATE);
    if (to < 0) {
      // The source is already open here and must be closed on this way out too.
      LZClose(from);
      return to;
    }
    const LONG result = CopyLZFile(from, to);
    LZClose(from);
    LZClose(to);
    return result;
  }
  size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file();
    return n;
  }
};

TEST_F(LzFiles, CompressedAndPlainSourcesCopyAlike) {
  std::filesystem::create_directories(C("DEST"));
  WriteFileBytes(C("MORVELO.EX_"), platform::lz::Compress(Program(), 'E'));
  WriteFileBytes(C("README.TXT"), {'h', 'i', '\r', '\n'});
  ASSERT_EQ(LZStart(), 1);
  // The result counts the expanded bytes, not the smaller packed size.
  EXPECT_EQ(Copy("C:\\MORVELO.EX_", "C:\\DEST\\MORVELO.EXE"), 20000);
  EXPECT_EQ(Copy("c:\\readme.txt", "C:\\DEST\\README.TXT"), 4);
  LZDone();
  EXPECT_EQ(ReadFileBytes(C("DEST/MORVELO.EXE")), Program());
  EXPECT_EQ(ReadFileBytes(C("DEST/README.TXT")), (std::vector<uint8_t>{'h', 'i', '\r', '\n'}));
  EXPECT_EQ(FilesIn(C("DEST")), 2u) << "no temporary is left behind";
}

TEST_F(LzFiles, FailedCopyLeavesTheOldFileAndNoTemporary) {
  std::filesystem::create_directories(C("DEST"));
  const auto packed = platform::lz::Compress(Program(), 'E');
  // The header is whole and still claims 20000 bytes, but the data ends early, so the error is a
  // read error.
  WriteFileBytes(C("MORVELO.EX_"), {packed.begin(), packed.begin() + packed.size() / 2});
  WriteFileBytes(C("DEST/MORVELO.EXE"), {'o', 'l', 'd'});
  EXPECT_EQ(Copy("C:\\MORVELO.EX_", "C:\\DEST\\MORVELO.EXE"), LZERROR_READ);
  EXPECT_EQ(ReadFileBytes(C("DEST/MORVELO.EXE")), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(FilesIn(C("DEST")), 1u);
  // Nothing where nothing was.
  EXPECT_EQ(Copy("C:\\MORVELO.EX_", "C:\\DEST\\NEW.EXE"), LZERROR_READ);
  EXPECT_FALSE(std::filesystem::exists(C("DEST/NEW.EXE")));
  EXPECT_EQ(FilesIn(C("DEST")), 1u);
}

TEST_F(LzFiles, OpeningFailsForMissingFilesAndFolders) {
  OFSTRUCT info{};
  EXPECT_EQ(LZOpenFile("C:\\NOWHERE.EX_", &info, OF_READ), LZERROR_BADINHANDLE);
  // The return value only says that the input side failed; the reason is in nErrCode.
  EXPECT_EQ(info.nErrCode, DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(LZOpenFile("C:\\NO\\SUCH\\FOLDER.EXE", &info, OF_CREATE), LZERROR_BADOUTHANDLE);
  std::filesystem::create_directories(C("ADIR"));
  EXPECT_EQ(LZOpenFile("C:\\ADIR", &info, OF_CREATE), LZERROR_BADOUTHANDLE);
  // Neither number came from LZOpenFile, and the source is the one reported.
  EXPECT_EQ(CopyLZFile(12345, 12346), LZERROR_BADINHANDLE);
}

TEST_F(LzFiles, ReadGivesTheExpandedBytesInPieces) {
  WriteFileBytes(C("MORVELO.EX_"), platform::lz::Compress(Program()));
  // The OFSTRUCT may be null when the caller wants no details.
  const HFILE file = LZOpenFile("C:\\MORVELO.EX_", nullptr, OF_READ);
  ASSERT_GE(file, 0);
  std::vector<uint8_t> back(30000);
  EXPECT_EQ(LZRead(file, back.data(), 15000), 15000);
  // Only 5000 of the 20000 bytes remain, so the read comes back short; the next one gives 0, which
  // marks the end and not an error.
  EXPECT_EQ(LZRead(file, back.data() + 15000, 15000), 5000);
  EXPECT_EQ(LZRead(file, back.data(), 10), 0);
  back.resize(20000);
  EXPECT_EQ(back, Program());
  LZClose(file);
}

}  // namespace
