// RIFF chunks through mmio: the bytes written on create and ascend (sizes,
// odd-size pad bytes), and the searches of descend within their parent.
#include <gtest/gtest.h>

#include "morvelo/test_support.h"
#include "platform/mmsystem.h"
#include "riff_bytes.h"

using namespace mmtest;

namespace {

class MmioChunks : public morvelo::test::TempRoot {
 protected:
  // Passes no MMIOINFO, so mmio picks the buffer size itself and a failed open shows only as a 0
  // handle.
  HMMIO Open(const std::string& name, DWORD flags) {
    std::string path = Path(name);
    return mmioOpen(path.data(), nullptr, flags | MMIO_ALLOCBUF);
  }
  HMMIO Reopen(const std::string& name, const Bytes& bytes) {
    morvelo::test::WriteFileBytes(Path(name), bytes);
    return Open(name, MMIO_READ);
  }
};

// Chunks nest, so each is ascended before the one that holds it. The LIST then counts 4 + 8 + 1 +
// 1 = 14 bytes, and the RIFF 4 + 12 + 12 + 22 = 50 in a file of 58.
TEST_F(MmioChunks, CreateAndAscendWriteSizesAndPadOddChunks) {
  HMMIO file = Open("out.riff", MMIO_WRITE | MMIO_CREATE);
  ASSERT_NE(file, 0);
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioCreateChunk(file, &riff, MMIO_CREATERIFF), 0u);
  EXPECT_EQ(riff.ckid, FOURCC_RIFF);
  // The data offset points right behind the id and size, at the form type, which therefore counts
  // as part of the chunk's data.
  EXPECT_EQ(riff.dwDataOffset, 8u);

  MMCKINFO odd{};
  odd.ckid = mmioFOURCC('o', 'd', 'd', ' ');
  ASSERT_EQ(mmioCreateChunk(file, &odd, 0), 0u);
  ASSERT_EQ(mmioWrite(file, "abc", 3), 3);
  ASSERT_EQ(mmioAscend(file, &odd, 0), 0u);
  // The size stays at the 3 bytes written, although the pad byte makes the chunk's data take up 4
  // in the file.
  EXPECT_EQ(odd.cksize, 3u);
  EXPECT_EQ(odd.dwFlags & MMIO_DIRTY, 0u);

  MMCKINFO even{};
  even.ckid = mmioFOURCC('e', 'v', 'e', 'n');
  even.cksize = 4;  // announced size, written as it stands when it is right
  ASSERT_EQ(mmioCreateChunk(file, &even, 0), 0u);
  ASSERT_EQ(mmioWrite(file, "wxyz", 4), 4);
  ASSERT_EQ(mmioAscend(file, &even, 0), 0u);

  MMCKINFO list{};
  list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
  ASSERT_EQ(mmioCreateChunk(file, &list, MMIO_CREATELIST), 0u);
  MMCKINFO item{};
  item.ckid = mmioFOURCC('I', 'N', 'A', 'M');
  ASSERT_EQ(mmioCreateChunk(file, &item, 0), 0u);
  ASSERT_EQ(mmioWrite(file, "N", 1), 1);
  ASSERT_EQ(mmioAscend(file, &item, 0), 0u);
  ASSERT_EQ(mmioAscend(file, &list, 0), 0u);

  ASSERT_EQ(mmioAscend(file, &riff, 0), 0u);
  ASSERT_EQ(mmioClose(file, 0), 0u);

  const Bytes expected = Form("RIFF", "WAVE",
                              {Chunk("odd ", Text("abc")), Chunk("even", Text("wxyz")),
                               Form("LIST", "INFO", {Chunk("INAM", Text("N"))})});
  EXPECT_EQ(morvelo::test::ReadFileBytes(Path("out.riff")), expected);
  EXPECT_EQ(riff.cksize, expected.size() - 8);
}

TEST_F(MmioChunks, DescendFindsChunksInsideTheParentOnly) {
  const Bytes file = [] {
    Bytes bytes = Form("RIFF", "WAVE",
                       {Chunk("odd ", Text("12345")), Form("LIST", "adtl", {Chunk("labl", Text("x"))}),
                        Form("LIST", "INFO", {Chunk("INAM", Text("name"))}), Chunk("fmt ", Text("FORMAT"))});
    Append(bytes, Chunk("data", Text("outside")));  // after the RIFF chunk's end
    return bytes;
  }();
  HMMIO h = Reopen("in.riff", file);
  ASSERT_NE(h, 0);

  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  // The 16 bytes are the data chunk behind the RIFF chunk: 8 of header, 7 of text and 1 of
  // padding.
  EXPECT_EQ(riff.cksize, file.size() - 8 - 16);
  EXPECT_EQ(riff.dwDataOffset, 8u);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);  // past the form type

  MMCKINFO list{};
  list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
  // The first chunk holds 5 bytes and takes up 6. A search that left out the pad byte would read
  // every later header one byte too early.
  ASSERT_EQ(mmioDescend(h, &list, &riff, MMIO_FINDLIST), 0u);  // skips the odd chunk's pad and the adtl list
  MMCKINFO name{};
  ASSERT_EQ(mmioDescend(h, &name, &list, 0), 0u);  // the next chunk, whatever it is
  EXPECT_EQ(name.ckid, mmioFOURCC('I', 'N', 'A', 'M'));
  char text[5] = {};
  ASSERT_EQ(mmioRead(h, text, 4), 4);
  EXPECT_STREQ(text, "name");
  // Ascending from the list works without ascending from the chunk inside it first, as the target
  // follows from the list's own offset and size. Without this step the next search would start
  // inside the list.
  ASSERT_EQ(mmioAscend(h, &list, 0), 0u);

  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(chunk.cksize, 6u);
  ASSERT_EQ(mmioAscend(h, &chunk, 0), 0u);

  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  // There is a data chunk in the file, but it lies behind the parent's end, where this search must
  // stop.
  EXPECT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  // Goes back to the start so that the RIFF chunk can be found again. Ascending from it then
  // leaves the position at the header of the outside chunk, and with no parent given the same
  // search succeeds.
  ASSERT_EQ(mmioSeek(h, 0, SEEK_SET), 0);
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
  EXPECT_EQ(mmioDescend(h, &chunk, nullptr, MMIO_FINDCHUNK), 0u);  // found at the top level
  mmioClose(h, 0);
}

TEST_F(MmioChunks, SearchesThatFailReportChunkNotFound) {
  struct Case {
    const char* name;
    Bytes file;
    UINT flags;
  };
  const Case cases[] = {
      {"another form type", Form("RIFF", "AVI ", {Chunk("fmt ", Text("xx"))}), MMIO_FINDRIFF},
      {"not a RIFF file", Chunk("JUNK", Text("WAVEfmt ")), MMIO_FINDRIFF},
      {"empty file", Bytes{}, MMIO_FINDRIFF},
      {"header cut short", Bytes{'R', 'I', 'F', 'F', 4, 0}, MMIO_FINDRIFF},
      {"chunk size beyond the file", [] {
         // The chunk claims far more bytes than the file has. Taken as a signed 32-bit offset, 8 +
         // 0xFFFFFFF0 is -8, so a careless skip would go backwards. The well-formed RIFF chunk
         // right behind the header must not be found either, since it lies within the claimed
         // data.
         Bytes b = Text("JUNK");
         Append(b, Le32(0xFFFFFFF0u));
         Append(b, Form("RIFF", "WAVE", {}));
         return b;
       }(),
       MMIO_FINDRIFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HMMIO h = Reopen("search.riff", c.file);
    ASSERT_NE(h, 0);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    EXPECT_EQ(mmioDescend(h, &riff, nullptr, c.flags), MMIOERR_CHUNKNOTFOUND);
    mmioClose(h, 0);
  }
}

// The first character takes the lowest byte: R is 0x52 and ends up last in 0x46464952. Strings
// shorter than four characters are filled up with spaces.
TEST(MmioFourcc, CodesArePackedLowByteFirst) {
  EXPECT_EQ(mmioFOURCC('R', 'I', 'F', 'F'), 0x46464952u);
  EXPECT_EQ(mmioStringToFOURCC("wave", MMIO_TOUPPER), mmioFOURCC('W', 'A', 'V', 'E'));
  EXPECT_EQ(mmioStringToFOURCC("fm", 0), mmioFOURCC('f', 'm', ' ', ' '));
}

}  // namespace
