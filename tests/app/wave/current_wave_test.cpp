// Reading PCM WAVE files into the current wave: what a good file gives,
// every failure's message and the empty record it leaves, the unplayable
// format warning, and releasing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "wave_fixture.h"

using namespace wavetest;
using mmtest::Append;
using mmtest::Chunk;
using mmtest::Form;
using mmtest::Le32;
using mmtest::Text;

namespace {

// Adds checks for the two results that recur in these tests: a record that holds no sound, and a
// single message box with a given text.
class CurrentWaveTest : public WaveTest {
 protected:
  // The path is left out on purpose of the check, because a refused load still stores the name it
  // was given.
  void ExpectEmpty(const WaveRecord& wave) {
    EXPECT_EQ(wave.loaded, 0);
    EXPECT_EQ(wave.sampleBlock, 0);
    EXPECT_EQ(wave.samples, nullptr);
    EXPECT_EQ(wave.formatBlock, 0);
    EXPECT_EQ(wave.format, nullptr);
  }
  void ExpectOneBox(const std::string& text) {
    // The assertion leaves this helper when the count is wrong, so Boxes()[0] is not read from an
    // empty list. The calling test carries on.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, text);
    EXPECT_EQ(Boxes()[0].caption, "");
    EXPECT_EQ(Boxes()[0].owner, 0);
    EXPECT_EQ(Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
  }
};

TEST_F(CurrentWaveTest, LoadsAPcmWaveAndSelectsAllOfIt) {
  // An 18-byte fmt chunk and a chunk before the data are read past as RIFF allows.
  Bytes format = Mono8();
  Append(format, {0, 0});
  const Bytes data = {1, 2, 3, 250, 128};
  const std::string path = Write("song.wav", Form("RIFF", "WAVE",
                                                  {Chunk("fmt ", format), Form("LIST", "INFO", {Chunk("INAM", Text("x"))}),
                                                   Chunk("data", data)}));
  ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);

  EXPECT_TRUE(Boxes().empty());
  EXPECT_STREQ(CurrentWave.path, path.c_str());
  EXPECT_EQ(CurrentWave.loaded, 1);
  EXPECT_NE(CurrentWave.sampleBlock, 0);
  EXPECT_NE(CurrentWave.formatBlock, 0);
  // The length is the chunk's own 18 bytes, although the fields below are read through the 16-byte
  // PCMWAVEFORMAT.
  EXPECT_EQ(CurrentWave.formatLength, 18u);
  EXPECT_EQ(CurrentWave.sampleLength, 5u);
  EXPECT_EQ(Samples(CurrentWave), data);
  EXPECT_EQ(CurrentWave.format->wf.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(CurrentWave.format->wf.nSamplesPerSec, 22050u);
  EXPECT_EQ(CurrentWave.format->wf.nBlockAlign, 1);
  EXPECT_EQ(CurrentWave.format->wBitsPerSample, 8);
  EXPECT_EQ(CurrentWave.selectionStart, 0u);
  // The end is one past the last selected byte, so a full selection runs from 0 to sampleLength.
  EXPECT_EQ(CurrentWave.selectionEnd, 5u);
  EXPECT_EQ(FormatNotPlayable, 0);
}

TEST_F(CurrentWaveTest, EveryReaderFailureShowsItsMessageAndLeavesTheRecordEmpty) {
  const Bytes pcm = Mono8();
  const Bytes samples = {10, 20, 30, 40};
  // A file whose data chunk says it holds more than the file has.
  const auto DataClaiming = [&](uint32_t size, const Bytes& present) {
    Bytes b = Text("RIFF");
    // The outer size is made huge so that the form itself does not contradict the data size
    // claimed inside it. What remains to be caught is the difference from the real file length.
    Append(b, Le32(0xFFFFFF00u));
    Append(b, Text("WAVE"));
    Append(b, Chunk("fmt ", pcm));
    Append(b, Text("data"));
    Append(b, Le32(size));
    Append(b, present);
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;  // empty: no file at all
    const char* message;
  };
  // Each row breaks one thing, and the message shows which check caught it. For the data size the
  // outcome changes at 2^31: 0x80000000 gives "Out of memory.", while 0x7FFFFFFF and 0x7FFFFFF0
  // give "Failed to read data chunk.".
  const Case cases[] = {
      {"no file", {}, "Failed to open file."},
      {"another RIFF form", Form("RIFF", "AVI ", {Chunk("fmt ", pcm), Chunk("data", samples)}),
       "This is not a WAVE file."},
      {"not RIFF at all", Text("just some text, no chunks here"), "This is not a WAVE file."},
      {"no fmt chunk", Form("RIFF", "WAVE", {Chunk("data", samples)}), "WAVE file is corrupted."},
      {"fmt chunk cut short", [&] {
         Bytes b = Text("RIFF");
         // 28 is right for a whole file: 4 for the form type, 8 for the chunk header and 16 for
         // the format.
         Append(b, Le32(28));
         Append(b, Text("WAVEfmt "));
         // The chunk promises 16 bytes but only 10 follow, so the header is found and reading its
         // contents fails.
         Append(b, Le32(16));
         Append(b, Bytes(pcm.begin(), pcm.begin() + 10));
         return b;
       }(),
       "Failed to read format chunk."},
      {"fmt chunk too large for a local block", [&] {
         Bytes b = Text("RIFF");
         Append(b, Le32(100));
         Append(b, Text("WAVEfmt "));
         // 0x10000 is 65536, one more than a 16-bit size can express.
         Append(b, Le32(0x10000));
         Append(b, pcm);
         return b;
       }(),
       "Out of memory."},
      {"no data chunk", Form("RIFF", "WAVE", {Chunk("fmt ", pcm), Chunk("cue ", samples)}),
       "WAVE file has no data chunk."},
      {"data chunk of size 0", WaveFile(pcm, {}), "The wave is empty."},
      {"data chunk cut short", DataClaiming(1000, samples), "Failed to read data chunk."},
      {"data chunk too large to hold", DataClaiming(0x80000000u, samples), "Out of memory."},
      // Refused before 2 GB are allocated for it.
      {"data chunk claiming 2 GB", DataClaiming(0x7FFFFFF0u, samples), "Failed to read data chunk."},
      {"data chunk claiming 2 GB, no samples", DataClaiming(0x7FFFFFFFu, {}), "Failed to read data chunk."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ExpectOneBox wants exactly one box, so the list is emptied before each of the three calls.
    boxes->Clear();
    // Removing the last row's file keeps the rows independent of their order; a row with no bytes
    // must find no file.
    std::filesystem::remove(Path("bad.wav"));
    if (!c.file.empty()) Write("bad.wav", c.file);
    const std::string path = Path("bad.wav");
    EXPECT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 0);
    ExpectOneBox(c.message);
    ExpectEmpty(CurrentWave);
    EXPECT_STREQ(CurrentWave.path, path.c_str());  // the path stays for the caller to show

    // The load that leaves the samples to its caller refuses the same files alike.
    boxes->Clear();
    // 77 is an arbitrary marker: finding it unchanged afterwards proves that a refused load does
    // not write the offset.
    DWORD offset = 77;
    EXPECT_EQ(LoadWaveFileUnread(path.c_str(), &CurrentWave, &offset), 0);
    ExpectOneBox(c.message);
    ExpectEmpty(CurrentWave);
    EXPECT_EQ(offset, 77u);

    // The checks alone refuse it with the same message.
    boxes->Clear();
    WaveFacts facts{};
    EXPECT_EQ(InspectWaveFile(path.c_str(), &facts), 0);
    ExpectOneBox(c.message);
  }
}

// The same record as LoadWaveFile's but for the samples, with their place
// in the file for the caller to read them from.
TEST_F(CurrentWaveTest, AnUnreadLoadGivesTheRecordAndWhereTheSamplesAre) {
  Bytes format = Mono8();
  Append(format, {0, 0});
  const Bytes data = {1, 2, 3, 250, 128, 7, 9};
  const Bytes file = Form("RIFF", "WAVE",
                          {Chunk("fmt ", format), Form("LIST", "INFO", {Chunk("INAM", Text("x"))}), Chunk("data", data)});
  const std::string path = Write("song.wav", file);
  ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);
  // This copies the handles and pointers, not the memory behind them. It stays usable as long as
  // CurrentWave is neither reloaded nor released, and it must not be released itself.
  const WaveRecord read = CurrentWave;
  // The two loads have separate format blocks, so the contents are compared byte by byte instead
  // of the pointers.
  const Bytes format16(reinterpret_cast<const uint8_t*>(read.format),
                       reinterpret_cast<const uint8_t*>(read.format) + sizeof(PCMWAVEFORMAT));
  WaveRecord unread{};
  DWORD offset = 0;
  ASSERT_EQ(LoadWaveFileUnread(path.c_str(), &unread, &offset), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_STREQ(unread.path, read.path);
  EXPECT_EQ(unread.loaded, 1);
  EXPECT_EQ(unread.formatLength, read.formatLength);
  EXPECT_EQ(unread.sampleLength, read.sampleLength);
  EXPECT_EQ(unread.selectionStart, 0u);
  EXPECT_EQ(unread.selectionEnd, 7u);
  // The pointer is already set although the samples have yet to be read from the file.
  EXPECT_NE(unread.samples, nullptr);
  EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t*>(unread.format),
                  reinterpret_cast<const uint8_t*>(unread.format) + sizeof(PCMWAVEFORMAT)),
            format16);
  // Guards the iterator arithmetic on the next line, which would run past the vector if the offset
  // were wrong.
  ASSERT_LE(offset + data.size(), file.size());
  EXPECT_EQ(Bytes(file.begin() + offset, file.begin() + offset + data.size()), data);
  // The fixture knows nothing of this local record, so the test has to give its blocks back.
  ReleaseWave(&unread);
}


TEST_F(CurrentWaveTest, InspectingGivesTheFormatAndLengthWithoutLoading) {
  Bytes format = Mono8();
  Append(format, {0, 0});
  const std::string path = Write("song.wav", Form("RIFF", "WAVE",
                                                  {Chunk("fmt ", format), Form("LIST", "INFO", {Chunk("INAM", Text("x"))}),
                                                   Chunk("data", {1, 2, 3, 250, 128})}));
  WaveFacts facts{};
  ASSERT_EQ(InspectWaveFile(path.c_str(), &facts), 1);
  EXPECT_TRUE(Boxes().empty());
  // The length reported is again the full chunk, while facts.format holds the fields by value and
  // so leaves no block to release.
  EXPECT_EQ(facts.formatLength, 18u);
  EXPECT_EQ(facts.sampleLength, 5u);
  EXPECT_EQ(facts.format.wf.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(facts.format.wf.nSamplesPerSec, 22050u);
  EXPECT_EQ(facts.format.wBitsPerSample, 8);
  EXPECT_EQ(FormatNotPlayable, 0);
  ExpectEmpty(CurrentWave);
}

// A 44-byte file claiming 2 GB of samples is refused without the 2 GB: in
// a process that cannot get that much memory the message is still the
// reader's own, not "Out of memory.".
TEST_F(CurrentWaveTest, AClaimedSizeTheFileCannotHoldTakesNoMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  Bytes file = Text("RIFF");
  Append(file, Le32(36));
  Append(file, Text("WAVE"));
  Append(file, Chunk("fmt ", Mono8()));
  Append(file, Text("data"));
  // The file ends right after this size field: 12 bytes of form header, 24 of fmt chunk and 8 of
  // data header make 44, with no samples behind the claim.
  Append(file, Le32(0x7FFFFFF0u));
  const std::string path = Write("claims.wav", file);
  // The memory limit applies to a whole process, so it is set in a child and the test runner keeps
  // its own address space.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The address space in use now, and 256 MB more.
    std::ifstream statm("/proc/self/statm");
    // The first number in statm is the total size of the process in pages.
    unsigned long pages = 0;
    statm >> pages;
    // With 50000 pages of 4096 bytes this gives 204800000 + 268435456 = 473235456 bytes. The
    // claimed 2 GB cannot fit in that, so an attempt to allocate them would fail and change the
    // message.
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (256u << 20);
    const rlimit limit{room, room};
    ::setrlimit(RLIMIT_AS, &limit);
    boxes->Clear();
    // A failed expectation in the child would not reach the parent, so the result travels as the
    // exit status. Leaving through _exit also skips the fixture's TearDown, which would otherwise
    // act on the folder the parent still uses.
    const WORD loaded = LoadWaveFile(path.c_str(), &CurrentWave);
    ::_exit(loaded == 0 && Boxes().size() == 1 && Boxes()[0].text == "Failed to read data chunk." ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal has no exit status to look at, so a normal exit is required first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST_F(CurrentWaveTest, OutOfMemoryForTheFormatBlock) {
  const std::string path = Write("song.wav", WaveFile(Mono8(), {1, 2, 3}));
  platform::FailNextAllocations(1);
  EXPECT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 0);
  // Clears a failure that was not used up, so that it cannot hit an allocation in a later step.
  platform::FailNextAllocations(0);
  ExpectOneBox("Out of memory.");
  ExpectEmpty(CurrentWave);
}

TEST_F(CurrentWaveTest, ANonPcmFileIsRefusedWithoutAskingTheDevice) {
  // A format the device would also refuse: asking it would show the warning.
  const std::string path = Write("adpcm.wav", WaveFile(FormatBytes(2, 1, 96000, 4), {1, 2, 3}));
  // Starting from 0 makes a device query visible, since a refusal by the device would set the flag
  // to 1.
  FormatNotPlayable = 0;
  EXPECT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 0);
  ExpectOneBox("The file is not a PCM file.");
  EXPECT_EQ(FormatNotPlayable, 0);
  ExpectEmpty(CurrentWave);
}

TEST_F(CurrentWaveTest, AnUnplayableFormatWarnsAndStillLoads) {
  // The rate of 7000 is what the device refuses; the same format at its default rate loads below
  // without setting the flag.
  const std::string odd = Write("fast.wav", WaveFile(Mono8(7000), {1, 2, 3}));
  ASSERT_EQ(LoadWaveFile(odd.c_str(), &CurrentWave), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The waveform device can't play this format.");
  EXPECT_EQ(Boxes()[0].caption, "Warning!");
  EXPECT_EQ(Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(CurrentWave.loaded, 1);
  EXPECT_EQ(FormatNotPlayable, 1);

  const std::string good = Write("good.wav", WaveFile(Mono8(), {1, 2, 3}));
  ASSERT_EQ(LoadWaveFile(good.c_str(), &CurrentWave), 1);
  // The flag describes the latest load, so a playable file clears what the previous one set.
  EXPECT_EQ(FormatNotPlayable, 0);
}

TEST_F(CurrentWaveTest, AShortFmtChunkReadsAsAnUnplayableFormat) {
  // 14 bytes: no bits-per-sample field. The record still has all 16 bytes.
  const Bytes full = Mono8();
  const Bytes format(full.begin(), full.begin() + 14);
  const std::string path = Write("short.wav", WaveFile(format, {1, 2}));
  ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);
  EXPECT_EQ(CurrentWave.formatLength, 14u);
  // The two bytes missing from the file read as zero, not as leftover memory, which gives the
  // device a format of 0 bits to refuse.
  EXPECT_EQ(CurrentWave.format->wBitsPerSample, 0);
  EXPECT_EQ(FormatNotPlayable, 1);
}

TEST_F(CurrentWaveTest, LoadingAgainReleasesTheFirstSound) {
  const std::string path = Write("song.wav", WaveFile(Mono8(), {1, 2, 3}));
  ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);
  // What a finished playback left behind (an open device, a prepared
  // header) goes with the sound.
  platform::wave::ChooseOutput(platform::wave::Output::Null);
  ASSERT_EQ(waveOutOpen(&playbackDevice, WAVE_MAPPER, &CurrentWave.format->wf, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  // The choice matters when a device is opened. The one opened above remains in use for the header
  // prepared below.
  platform::wave::ChooseOutput(platform::wave::Output::Settings);
  playbackHeaderBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(WAVEHDR));
  playbackHeader = static_cast<WAVEHDR*>(GlobalLock(playbackHeaderBlock));
  ASSERT_EQ(waveOutPrepareHeader(playbackDevice, playbackHeader, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // Releasing the sound sets the global to 0, so the handle is kept here to ask afterwards whether
  // its block was really freed.
  const HGLOBAL header = playbackHeaderBlock;

  // The same path now holds another format and other samples. One 16-bit stereo frame is 4 bytes,
  // so leftovers from the first load would show in either check.
  Write("song.wav", WaveFile(FormatBytes(WAVE_FORMAT_PCM, 2, 44100, 16), {9, 8, 7, 6}));
  ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);
  EXPECT_EQ(playbackHeaderBlock, 0);
  EXPECT_EQ(playbackHeader, nullptr);
  EXPECT_EQ(GlobalSize(header), 0u);  // freed
  EXPECT_EQ(playbackDevice, 0);       // closed
  EXPECT_EQ(Samples(CurrentWave), (Bytes{9, 8, 7, 6}));
  EXPECT_EQ(CurrentWave.format->wf.nChannels, 2);

  // A failed load also releases what was held.
  Write("song.wav", Text("garbage"));
  EXPECT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 0);
  ExpectEmpty(CurrentWave);
}

TEST_F(CurrentWaveTest, ReleaseKeepsAPlaybackHeaderItMayNotTouch) {
  playbackHeaderBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(WAVEHDR));
  const HGLOBAL header = playbackHeaderBlock;
  // With no sound loaded the call returns before it reaches the playback header, even though one
  // exists.
  ReleaseWave(&CurrentWave);  // nothing loaded: nothing to do
  EXPECT_EQ(playbackHeaderBlock, header);

  const std::string path = Write("fast.wav", WaveFile(Mono8(7000), {1, 2, 3}));
  ASSERT_EQ(LoadWaveFile(path.c_str(), &CurrentWave), 1);
  ASSERT_EQ(FormatNotPlayable, 1);
  ReleaseWave(&CurrentWave);  // an unplayable format never started a playback
  EXPECT_EQ(CurrentWave.loaded, 0);
  EXPECT_EQ(playbackHeaderBlock, header);
  // A header the device cannot give back stays, so a later call can retry.
  FormatNotPlayable = 0;
  // The load above left its warning about the format in the list.
  boxes->Clear();
  FinishPlayback();
  EXPECT_EQ(playbackHeaderBlock, header);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Unable to unprepare wave header.");
}

TEST_F(CurrentWaveTest, PathsUpToTheLimitLoadAndLongerOnesAreRefused) {
  // A host path of exactly MAX_PATH characters, through nested folders.
  std::string folder = dir.string();
  while (folder.size() < MAX_PATH - 40) folder += "/" + std::string(30, 'd');
  std::filesystem::create_directories(folder);
  std::string longest = folder + "/";
  // Fills the name up to exactly 260 characters. For a folder of 230, the slash makes 231, then 25
  // letters and the 4 of ".wav" follow. The loop above stops at 220 or more and adds 31 at a time,
  // so from a shorter start the folder reaches 250 at most and room for a name remains.
  longest += std::string(MAX_PATH - longest.size() - 4, 'n') + ".wav";
  ASSERT_EQ(longest.size(), static_cast<size_t>(MAX_PATH));
  morvelo::test::WriteFileBytes(longest, WaveFile(Mono8(), {5, 6}));
  ASSERT_EQ(LoadWaveFile(longest.c_str(), &CurrentWave), 1);
  EXPECT_STREQ(CurrentWave.path, longest.c_str());

  // For the same folder of 230 this is 230 + 1 + 30 + 4 = 265 characters. The file is not created,
  // so the message below also shows that the length is checked before the file is opened.
  const std::string tooLong = folder + "/" + std::string(MAX_PATH - folder.size(), 'x') + ".wav";
  EXPECT_EQ(LoadWaveFile(tooLong.c_str(), &CurrentWave), 0);
  ExpectOneBox("The file name is too long.");
  // The sound from the successful load above is gone too, so even a refused name releases what was
  // held.
  ExpectEmpty(CurrentWave);
}

}  // namespace
