// The mmio I/O buffer: direct access through mmioGetInfo/mmioAdvance/
// mmioSetInfo across buffer boundaries, buffered reads, writes and seeks,
// and how bad handles, paths and buffer states are answered.
#include <gtest/gtest.h>

#include <filesystem>

#include "morvelo/test_support.h"
#include "platform/mmsystem.h"
#include "riff_bytes.h"

using namespace mmtest;

namespace {

// Keeps each test's files in the temporary folder that TempRoot provides, reached through Path and
// dir.
class MmioBuffer : public morvelo::test::TempRoot {
 protected:
  // Opens a file with a buffer of exactly the asked size, so a test knows where the boundaries
  // fall. A size of 0 leaves MMIO_ALLOCBUF out and gives an unbuffered file. The path goes into a
  // local string because mmioOpen takes a writable char pointer. A failed open comes back as 0,
  // which callers must check before using the handle.
  HMMIO Open(const std::string& name, DWORD flags, LONG bufferSize) {
    std::string path = Path(name);
    MMIOINFO info{};
    info.cchBuffer = bufferSize;
    return mmioOpen(path.data(), &info, flags | (bufferSize ? MMIO_ALLOCBUF : 0));
  }
};

// Byte i is (i * 7 + 3) mod 256, so the data runs 3, 10, 17 and so on. As 7 is odd, the values
// repeat only after 256 bytes, and a 16-byte buffer that is lost, doubled or shifted shows up in a
// comparison.
Bytes Pattern(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// The lengths sit around the boundaries: 8 just fills the first buffer after the header, 7 and 9
// fall on either side, 24 fills two buffers, and 101 is 8 + 5 * 16 + 13, which ends in a partly
// filled one. Length 0 leaves a chunk that is only a header.
TEST_F(MmioBuffer, DirectWritingCrossesBufferBoundaries) {
  // A 16-byte buffer: the 8-byte header leaves 8 bytes, then 16 at a time.
  for (size_t length : {size_t{0}, size_t{7}, size_t{8}, size_t{9}, size_t{24}, size_t{101}}) {
    SCOPED_TRACE(length);
    const Bytes data = Pattern(length);
    HMMIO file = Open("direct.bin", MMIO_WRITE | MMIO_CREATE, 16);
    ASSERT_NE(file, 0);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioCreateChunk(file, &chunk, 0), 0u);

    // The chunk header is still in the buffer at this point, so direct writing has to start behind
    // it, at offset 8.
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(file, &info, 0), 0u);
    EXPECT_EQ(info.cchBuffer, 16);
    EXPECT_EQ(info.pchNext - info.pchBuffer, 8);
    EXPECT_EQ(info.pchEndWrite - info.pchBuffer, 16);
    int advances = 0;
    for (uint8_t byte : data) {
      *info.pchNext++ = static_cast<char>(byte);
      info.dwFlags |= MMIO_DIRTY;
      // The buffer must be handed over as soon as it is full, since the next store would land
      // behind its end. MMIO_DIRTY tells mmioAdvance that there are bytes to write out. The
      // expected offset comes to advances * 16: 16 after the first advance, 32 after the second.
      if (info.pchNext == info.pchEndWrite) {
        ASSERT_EQ(mmioAdvance(file, &info, MMIO_WRITE), 0u);
        ++advances;
        EXPECT_EQ(info.pchNext, info.pchBuffer);
        EXPECT_EQ(info.lBufOffset, static_cast<LONG>(8 + advances * 16 - 8));
      }
    }
    // Writes out what the loop left behind, such as the last 13 bytes of the 101. For 8 and 24 the
    // loop has just emptied the buffer, and this further advance must add nothing to the file.
    ASSERT_EQ(mmioAdvance(file, &info, MMIO_WRITE), 0u);
    info.dwFlags |= MMIO_DIRTY;
    // Hands the pointers and flags back to mmio. This has to come before mmioAscend, which works
    // from the file's own state and not from the local copy.
    ASSERT_EQ(mmioSetInfo(file, &info, 0), 0u);
    // The chunk was created with a size of 0, so the ascend has to go back and store the real
    // length, and it adds a pad byte for 7, 9 and 101.
    ASSERT_EQ(mmioAscend(file, &chunk, 0), 0u);
    ASSERT_EQ(mmioClose(file, 0), 0u);
    EXPECT_EQ(morvelo::test::ReadFileBytes(Path("direct.bin")), Chunk("data", data));
  }
}

TEST_F(MmioBuffer, DirectReadingSeesTheSameBytesAsMmioRead) {
  const Bytes data = Pattern(70);
  morvelo::test::WriteFileBytes(Path("read.bin"), data);

  HMMIO file = Open("read.bin", MMIO_READ, 16);
  ASSERT_NE(file, 0);
  MMIOINFO info{};
  ASSERT_EQ(mmioGetInfo(file, &info, 0), 0u);
  Bytes direct;
  for (;;) {
    // At the end of the file mmioAdvance still succeeds but supplies no bytes, so only pointers
    // that are still equal after the call end the loop. The 70 bytes make four full buffers and
    // one of 6.
    if (info.pchNext == info.pchEndRead) {
      ASSERT_EQ(mmioAdvance(file, &info, MMIO_READ), 0u);
      if (info.pchNext == info.pchEndRead) break;  // end of file
    }
    direct.push_back(static_cast<uint8_t>(*info.pchNext++));
  }
  EXPECT_EQ(direct, data);
  // Direct reading moves only the pointer in info, so it is given back before mmioSeek is asked
  // for the position.
  ASSERT_EQ(mmioSetInfo(file, &info, 0), 0u);
  EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), 70);

  Bytes readBack(70);
  // The three reads cover 5 to 8, 8 to 48 and 48 to 70. The last asks for 27 bytes where 22 are
  // left, which makes 65 in all, and a read at the very end then gives 0 and not the -1 of an
  // error.
  ASSERT_EQ(mmioSeek(file, 5, SEEK_SET), 5);
  EXPECT_EQ(mmioRead(file, reinterpret_cast<HPSTR>(readBack.data()), 3), 3);  // through the buffer
  EXPECT_EQ(mmioRead(file, reinterpret_cast<HPSTR>(readBack.data() + 3), 40), 40);  // past it, straight in
  EXPECT_EQ(mmioRead(file, reinterpret_cast<HPSTR>(readBack.data() + 43), 27), 22);  // short at the end
  EXPECT_EQ(Bytes(readBack.begin(), readBack.begin() + 65), Bytes(data.begin() + 5, data.end()));
  EXPECT_EQ(mmioRead(file, reinterpret_cast<HPSTR>(readBack.data()), 1), 0);
  mmioClose(file, 0);
}

// Sixteen bytes go through an 8-byte buffer, then XY replaces "23" at offset 2. Z replaces the "f"
// at 15, and z lands at 16, which makes the file 17 bytes long.
TEST_F(MmioBuffer, WritesAndSeeksMixInsideAndOutsideTheBuffer) {
  HMMIO file = Open("mixed.bin", MMIO_READWRITE | MMIO_CREATE, 8);
  ASSERT_NE(file, 0);
  ASSERT_EQ(mmioWrite(file, "0123456789abcdef", 16), 16);
  EXPECT_EQ(mmioSeek(file, 2, SEEK_SET), 2);  // behind the buffer: written out, moved
  ASSERT_EQ(mmioWrite(file, "XY", 2), 2);
  EXPECT_EQ(mmioSeek(file, -1, SEEK_END), 15);
  ASSERT_EQ(mmioWrite(file, "Zz", 2), 2);  // grows the file
  EXPECT_EQ(mmioSeek(file, 0, SEEK_END), 17);
  // From 17 this would lead to -3, before the start of the file, so the seek is refused.
  EXPECT_EQ(mmioSeek(file, -20, SEEK_CUR), -1);
  // One byte longer than the text and zeroed, so that the 17 bytes read stay terminated for
  // EXPECT_STREQ.
  char back[18] = {};
  ASSERT_EQ(mmioSeek(file, 0, SEEK_SET), 0);
  ASSERT_EQ(mmioRead(file, back, 17), 17);
  EXPECT_STREQ(back, "01XY456789abcdeZz");
  ASSERT_EQ(mmioClose(file, 0), 0u);
  EXPECT_EQ(morvelo::test::ReadFileBytes(Path("mixed.bin")), Text("01XY456789abcdeZz"));
}

// Were the file only overwritten, 497 of the old 500 bytes would still follow "new".
TEST_F(MmioBuffer, CreateTruncatesAnExistingFile) {
  morvelo::test::WriteFileBytes(Path("old.bin"), Pattern(500));
  HMMIO file = Open("old.bin", MMIO_WRITE | MMIO_CREATE, 0);
  ASSERT_NE(file, 0);
  ASSERT_EQ(mmioWrite(file, "new", 3), 3);
  ASSERT_EQ(mmioClose(file, 0), 0u);
  EXPECT_EQ(morvelo::test::ReadFileBytes(Path("old.bin")), Text("new"));
}

TEST_F(MmioBuffer, BadPathsAndHandlesAreRefused) {
  std::filesystem::create_directories(dir / "folder");
  struct Case {
    const char* name;
    std::string path;
    DWORD flags;
    UINT error;
  };
  // MMIO_CREATE makes a file but not the folders above it, so a missing folder counts as not
  // found. An existing folder is found but can't be opened as a file, which has an error of its
  // own.
  const Case cases[] = {
      {"missing file", Path("missing.wav"), MMIO_READ, MMIOERR_FILENOTFOUND},
      {"missing folder", Path("nowhere/out.wav"), MMIO_WRITE | MMIO_CREATE, MMIOERR_FILENOTFOUND},
      {"a folder", Path("folder"), MMIO_READ, MMIOERR_CANNOTOPEN},
      {"unknown drive", "Q:\\SONG.WAV", MMIO_READ, MMIOERR_FILENOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.path;
    MMIOINFO info{};
    EXPECT_EQ(mmioOpen(path.data(), &info, c.flags), 0);
    // mmioOpen itself only returns 0; the reason for the failure is passed back in wErrorRet.
    EXPECT_EQ(info.wErrorRet, c.error);
  }

  // A handle that was valid once and is closed now. Calls that return a count or position answer
  // -1 for it, the others MMSYSERR_INVALHANDLE, and a second close is refused as well.
  const HMMIO stale = Open("closed.bin", MMIO_WRITE | MMIO_CREATE, 0);
  ASSERT_NE(stale, 0);
  ASSERT_EQ(mmioClose(stale, 0), 0u);
  char byte = 0;
  MMIOINFO info{};
  EXPECT_EQ(mmioRead(stale, &byte, 1), -1);
  EXPECT_EQ(mmioWrite(stale, &byte, 1), -1);
  EXPECT_EQ(mmioSeek(stale, 0, SEEK_SET), -1);
  EXPECT_EQ(mmioGetInfo(stale, &info, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(mmioClose(stale, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(mmioClose(0, 0), MMSYSERR_INVALHANDLE);
}

TEST_F(MmioBuffer, BufferStatesThatCannotWorkAreRefused) {
  morvelo::test::WriteFileBytes(Path("data.bin"), Pattern(32));

  HMMIO unbuffered = Open("data.bin", MMIO_READ, 0);
  ASSERT_NE(unbuffered, 0);
  MMIOINFO info{};
  // Asking for the info of an unbuffered file succeeds. The null pchBuffer is the sign that direct
  // access is not possible, and mmioAdvance is what reports the error.
  ASSERT_EQ(mmioGetInfo(unbuffered, &info, 0), 0u);
  EXPECT_EQ(info.pchBuffer, nullptr);
  EXPECT_EQ(mmioAdvance(unbuffered, &info, MMIO_READ), MMIOERR_UNBUFFERED);
  mmioClose(unbuffered, 0);

  HMMIO readOnly = Open("data.bin", MMIO_READ, 16);
  ASSERT_NE(readOnly, 0);
  ASSERT_EQ(mmioGetInfo(readOnly, &info, 0), 0u);
  EXPECT_EQ(info.pchEndWrite, info.pchBuffer);  // no room for direct writing
  EXPECT_EQ(mmioWrite(readOnly, "x", 1), -1);
  EXPECT_EQ(mmioAdvance(readOnly, &info, MMIO_WRITE), MMIOERR_CANNOTWRITE);
  // A pointer at offset 16 stands just behind the last byte, as it does when a buffer is used up,
  // so 17 is the first offset that is out of range.
  MMIOINFO wild = info;
  wild.pchNext = info.pchBuffer + 17;  // outside the buffer
  EXPECT_EQ(mmioSetInfo(readOnly, &wild, 0), MMSYSERR_INVALPARAM);
  mmioClose(readOnly, 0);
  EXPECT_EQ(morvelo::test::ReadFileBytes(Path("data.bin")), Pattern(32));
}

// With these two flags mmioOpen opens nothing: the result is 1 or 0 in the guise of a handle and
// must not be closed. The second delete answers 0 because the first has removed the file.
TEST_F(MmioBuffer, ExistAndDeleteAnswerYesOrNo) {
  morvelo::test::WriteFileBytes(Path("here.bin"), Pattern(4));
  std::string here = Path("here.bin");
  std::string gone = Path("gone.bin");
  EXPECT_EQ(mmioOpen(here.data(), nullptr, MMIO_EXIST), 1);
  EXPECT_EQ(mmioOpen(gone.data(), nullptr, MMIO_EXIST), 0);
  EXPECT_EQ(mmioOpen(here.data(), nullptr, MMIO_DELETE), 1);
  EXPECT_FALSE(std::filesystem::exists(here));
  EXPECT_EQ(mmioOpen(here.data(), nullptr, MMIO_DELETE), 0);
}

}  // namespace
