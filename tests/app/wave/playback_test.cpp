// The playback engine on the null device, driven by the window layer's
// message loop in virtual time.
#include "morvelo/gui_harness.h"
#include "wave_fixture.h"

namespace {

using morvelo::test::GuiTest;

// Owns the window that receives the device's notifications and the log they are read from. The
// window does not finish a playback by itself; a test does that through FinishOnDone.
class Playback : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    platform::wave::ChooseOutput(platform::wave::Output::Null);
    morvelo::test::RegisterPlainClass("PlaybackTest");
    window = CreateWindow("PlaybackTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                          morvelo::test::TestInstance(), nullptr);
  }
  void TearDown() override {
    // The sound goes first, while its window still exists, because releasing it may have to stop a
    // device that is playing.
    ReleaseWave(&CurrentWave);
    CurrentWave = WaveRecord{};
    FormatNotPlayable = 1;
    DestroyWindow(window);
    platform::wave::ChooseOutput(platform::wave::Output::Settings);
    GuiTest::TearDown();
  }
  void Load(const wavetest::Bytes& format, size_t bytes) {
    // 0x80 is the midpoint of unsigned 8-bit samples, which is silence.
    morvelo::test::WriteFileBytes(Path("s.wav"), wavetest::WaveFile(format, wavetest::Bytes(bytes, 0x80)));
    ASSERT_EQ(LoadWaveFile(Path("s.wav").c_str(), &CurrentWave), 1);
  }
  // What the player bar does with the done notification.
  void FinishOnDone() {
    for (const auto& entry : log.Of(window, MM_WOM_DONE)) {
      (void)entry;
      FinishPlayback();
    }
    // Cleared only after the loop, and needed so that a second call does not finish the same
    // notification again.
    log.Clear();
  }

  HWND window = 0;
  morvelo::test::MessageLog log;
};

TEST_F(Playback, PlaysTheSelectionAndRefusesASecondStart) {
  Load(wavetest::Mono8(), 22050);
  CurrentWave.selectionStart = 11025;
  CurrentWave.selectionEnd = 22050;
  StartPlayback(window, &CurrentWave);
  ASSERT_NE(playbackHeaderBlock, 0);
  // The header points straight into the loaded samples, so the sound must stay in memory until the
  // playback is finished.
  EXPECT_EQ(playbackHeader->lpData, reinterpret_cast<LPSTR>(CurrentWave.samples + 11025));
  EXPECT_EQ(playbackHeader->dwBufferLength, 11025u);
  EXPECT_EQ(PlaybackPosition(), 0);

  StartPlayback(window, &CurrentWave);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Already playing back");
  EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONHAND);

  RunFor(250);
  // The position counts from the start of the selection: 22050 a second for 0.25 s is about 5512.
  EXPECT_NEAR(PlaybackPosition(), 5512, 250);
  // The selection lasts 11025 / 22050 = 0.5 s, and 250 + 400 ms takes the clock past its end.
  RunFor(400);
  EXPECT_EQ(log.Of(window, MM_WOM_DONE).size(), 1u);
  EXPECT_EQ(PlaybackPosition(), 11025);  // done, header still there
  FinishOnDone();
  EXPECT_EQ(playbackHeaderBlock, 0);
  // -1 means that no playback exists, unlike 0, which is the start of one.
  EXPECT_EQ(PlaybackPosition(), -1);
  StartPlayback(window, &CurrentWave);  // idle again: a new start works
  EXPECT_NE(playbackHeaderBlock, 0);
}

TEST_F(Playback, StopResetsAndTheDoneNotificationFollows) {
  // One second of 16-bit stereo at 4 bytes a frame, so the stop after 100 ms falls in the middle.
  Load(wavetest::FormatBytes(WAVE_FORMAT_PCM, 2, 44100, 16), 44100 * 4);
  StartPlayback(window, &CurrentWave);
  RunFor(100);
  StopPlayback();
  // The notification arrives as a window message, so the queue has to be run before the log can
  // show it.
  RunUntilIdle();
  EXPECT_EQ(log.Of(window, MM_WOM_DONE).size(), 1u);
  FinishOnDone();
  EXPECT_EQ(PlaybackPosition(), -1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Playback, AnUnplayableFormatMakesEveryCallSilent) {
  Load(wavetest::FormatBytes(WAVE_FORMAT_PCM, 1, 7000, 8), 1000);
  ASSERT_EQ(FormatNotPlayable, 1);
  // Loading the 7000 Hz file shows a warning of its own, which must not count against the calls
  // below.
  boxes->Clear();
  StartPlayback(window, &CurrentWave);
  StopPlayback();
  FinishPlayback();
  EXPECT_EQ(playbackHeaderBlock, 0);
  EXPECT_EQ(PlaybackPosition(), -1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Playback, ReleasingTheSoundWhilePlayingStopsTheDeviceFirst) {
  Load(wavetest::Mono8(), 22050);
  StartPlayback(window, &CurrentWave);
  RunFor(100);
  // FinishOnDone is not called here: the release alone has to stop the device, free the header and
  // close the device.
  ReleaseWave(&CurrentWave);
  EXPECT_EQ(playbackHeaderBlock, 0);
  EXPECT_EQ(playbackDevice, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Playback, AnEmptySelectionIsAZeroLengthBlock) {
  Load(wavetest::Mono8(), 100);
  CurrentWave.selectionStart = CurrentWave.selectionEnd = 40;
  StartPlayback(window, &CurrentWave);
  ASSERT_NE(playbackHeaderBlock, 0);
  EXPECT_EQ(playbackHeader->dwBufferLength, 0u);
  RunFor(50);
  // Even a block of no bytes reports that it is done, so the usual way of finishing works for it
  // as well.
  EXPECT_EQ(log.Of(window, MM_WOM_DONE).size(), 1u);
}

}  // namespace
