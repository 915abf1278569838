// Wave output: the null device in virtual time through the window layer's
// message loop, and the host path through SDL's dummy driver in real time.
#include <cstdlib>
#include <thread>
#include <vector>

#include "morvelo/gui_harness.h"
#include "platform/mmsystem.h"
#include "platform/user.h"

namespace {

using morvelo::test::GuiTest;

// Fills in the derived fields too: one channel of 8 bits at 22050 Hz has blocks of 1 byte, so
// sample counts and byte counts are the same.
PCMWAVEFORMAT Format(DWORD rate, WORD channels, WORD bits) {
  PCMWAVEFORMAT f{};
  f.wf.wFormatTag = WAVE_FORMAT_PCM;
  f.wf.nChannels = channels;
  f.wf.nSamplesPerSec = rate;
  f.wf.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.wf.nAvgBytesPerSec = rate * f.wf.nBlockAlign;
  f.wBitsPerSample = bits;
  return f;
}

// Reads the play position in samples. A wave device may answer in another unit than the one asked
// for and say so in wType, so that is checked along with reading the union.
DWORD Position(HWAVEOUT device) {
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  EXPECT_EQ(waveOutGetPosition(device, &time, sizeof time), MMSYSERR_NOERROR);
  EXPECT_EQ(time.wType, TIME_SAMPLES);
  return time.u.sample;
}

// Plays on the null device and sends its messages to a window, where the log picks them up. Time
// passes only as the tests run the message loop, so positions can be predicted.
class NullWaveOut : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The choice of output is shared by the whole process, so it is made before a test opens a
    // device and put back in TearDown.
    platform::wave::ChooseOutput(platform::wave::Output::Null);
    morvelo::test::RegisterPlainClass("WaveOutTest");
    window = CreateWindow("WaveOutTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                          morvelo::test::TestInstance(), nullptr);
    ASSERT_NE(window, 0);
  }
  void TearDown() override {
    DestroyWindow(window);
    platform::wave::ChooseOutput(platform::wave::Output::Settings);
    GuiTest::TearDown();
  }
  std::string WaveMessages() const { return log.Joined(window, {MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_CLOSE}); }

  HWND window = 0;
  morvelo::test::MessageLog log;
};

TEST_F(NullWaveOut, PlaysABlockInVirtualTimeAndReportsItDone) {
  const PCMWAVEFORMAT format = Format(22050, 1, 8);
  std::vector<char> samples(22050, 0x40);  // one second
  HWAVEOUT device = 0;
  ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format.wf, window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  WAVEHDR header{};
  header.lpData = samples.data();
  header.dwBufferLength = static_cast<DWORD>(samples.size());
  // A block has to be prepared before it is queued, and the refused write must leave the header
  // usable for the calls below.
  EXPECT_EQ(waveOutWrite(device, &header, sizeof header), WAVERR_UNPREPARED);
  ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(Position(device), 0u);

  RunFor(500);
  // Half a second is 11025 samples, and the tolerance of about 243 samples corresponds to 11 ms.
  EXPECT_NEAR(static_cast<double>(Position(device)), 11025.0, 22050 * 0.011);  // within a tick
  // While the block is queued the device still needs it, so neither the header nor the device can
  // be let go, and no done message has been sent.
  EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
  EXPECT_EQ(WaveMessages(), "MM_WOM_OPEN");

  RunFor(600);
  // 1100 ms have passed for one second of sound, so the position must stop at the block's end and
  // not follow the clock.
  EXPECT_EQ(Position(device), 22050u);  // all of it, nothing repeated
  EXPECT_TRUE(header.dwFlags & WHDR_DONE);
  EXPECT_EQ(WaveMessages(), "MM_WOM_OPEN MM_WOM_DONE");
  ASSERT_EQ(log.Of(window, MM_WOM_DONE).size(), 1u);
  // The message carries the header's address, which is how a program tells which of its blocks has
  // finished.
  EXPECT_EQ(log.Of(window, MM_WOM_DONE)[0].lParam, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  // The close message reaches the window through the message loop, so the loop has to run before
  // the log is checked.
  RunUntilIdle();
  EXPECT_EQ(WaveMessages(), "MM_WOM_OPEN MM_WOM_DONE MM_WOM_CLOSE");
}

TEST_F(NullWaveOut, ResetStopsAtOnceAndEveryQueuedBlockIsDone) {
  const PCMWAVEFORMAT format = Format(44100, 2, 16);
  // At 4 bytes a sample pair this is one second. Both headers point to the same memory, so two
  // seconds are queued and the second block has not begun when the reset comes.
  std::vector<char> samples(44100 * 4);
  HWAVEOUT device = 0;
  ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format.wf, window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  WAVEHDR first{}, second{};
  for (WAVEHDR* h : {&first, &second}) {
    h->lpData = samples.data();
    h->dwBufferLength = static_cast<DWORD>(samples.size());
    waveOutPrepareHeader(device, h, sizeof *h);
    ASSERT_EQ(waveOutWrite(device, h, sizeof *h), MMSYSERR_NOERROR);
  }
  RunFor(250);
  const DWORD before = Position(device);
  // 250 ms are 11025 pairs; the lower limit leaves room for the device's ticks.
  EXPECT_GT(before, 10000u);
  EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  // The flags are checked before the loop runs again, so the reset itself must set them, also on
  // the block that was still waiting. The two messages are counted only after RunFor.
  EXPECT_TRUE(first.dwFlags & WHDR_DONE);
  EXPECT_TRUE(second.dwFlags & WHDR_DONE);
  RunFor(100);
  EXPECT_EQ(Position(device), 0u);  // nothing plays after the reset
  EXPECT_EQ(log.Of(window, MM_WOM_DONE).size(), 2u);
  for (WAVEHDR* h : {&first, &second}) EXPECT_EQ(waveOutUnprepareHeader(device, h, sizeof *h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(NullWaveOut, AnEmptyBlockIsDoneAtOnceAndPauseHoldsThePosition) {
  const PCMWAVEFORMAT format = Format(11025, 1, 8);
  std::vector<char> samples(11025);
  HWAVEOUT device = 0;
  ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format.wf, window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  // The length stays 0. Such a block must finish on its own and add nothing to the position, which
  // is why the end of the test expects exactly 11025.
  WAVEHDR empty{};
  empty.lpData = samples.data();
  waveOutPrepareHeader(device, &empty, sizeof empty);
  waveOutWrite(device, &empty, sizeof empty);
  RunFor(20);
  EXPECT_TRUE(empty.dwFlags & WHDR_DONE);

  WAVEHDR block{};
  block.lpData = samples.data();
  block.dwBufferLength = static_cast<DWORD>(samples.size());
  waveOutPrepareHeader(device, &block, sizeof block);
  waveOutWrite(device, &block, sizeof block);
  RunFor(200);
  waveOutPause(device);
  const DWORD paused = Position(device);
  // Twice the block's whole length goes by, so a pause that only delayed the end would be noticed.
  // About 800 ms remain to be played after the restart, and the last RunFor allows 1000.
  RunFor(2000);
  EXPECT_EQ(Position(device), paused);
  EXPECT_FALSE(block.dwFlags & WHDR_DONE);
  waveOutRestart(device);
  RunFor(1000);
  EXPECT_TRUE(block.dwFlags & WHDR_DONE);
  EXPECT_EQ(Position(device), 11025u);
  waveOutClose(device);
}

TEST(SdlWaveOut, TheHostPathDrainsTheBlockStraightFromMemory) {
  // SDL's dummy driver consumes sound in real time without a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The driver variable has to be set before SDL opens its audio, so it comes ahead of the choice
  // of output and the open.
  platform::wave::ChooseOutput(platform::wave::Output::Sdl);
  const PCMWAVEFORMAT format = Format(22050, 1, 8);
  std::vector<char> samples(2205, 0x20);  // 100 ms
  HWAVEOUT device = 0;
  ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format.wf, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  WAVEHDR header{};
  header.lpData = samples.data();
  header.dwBufferLength = static_cast<DWORD>(samples.size());
  waveOutPrepareHeader(device, &header, sizeof header);
  ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
  // Without a window no message tells of the end, so the flag is polled. The 300 rounds of 10 ms
  // give a 100 ms block about 3 seconds on a busy machine and keep a failure from hanging the
  // test.
  for (int i = 0; i < 300 && !(header.dwFlags & WHDR_DONE); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(header.dwFlags & WHDR_DONE);
  EXPECT_EQ(Position(device), 2205u);
  EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  platform::wave::ChooseOutput(platform::wave::Output::Settings);
}

}  // namespace
