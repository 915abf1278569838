// The wave output format query: what the device stand-in plays and refuses.
#include <gtest/gtest.h>

#include "platform/mmsystem.h"

namespace {

// Derives the block and byte rates from the other fields, so a refused case differs from a good
// one only in the value under test. Two channels of 16 bits give 4 bytes a block and 176400 bytes
// a second at 44100 Hz.
PCMWAVEFORMAT Pcm(WORD tag, WORD channels, DWORD rate, WORD bits) {
  PCMWAVEFORMAT f{};
  f.wf.wFormatTag = tag;
  f.wf.nChannels = channels;
  f.wf.nSamplesPerSec = rate;
  f.wf.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.wf.nAvgBytesPerSec = rate * f.wf.nBlockAlign;
  f.wBitsPerSample = bits;
  return f;
}

TEST(WaveOutQuery, AcceptsWhatTheDeviceCanPlay) {
  struct Case {
    PCMWAVEFORMAT format;
    MMRESULT result;
  };
  // The cases go up to each limit and one step beyond: rates from 8000 to 192000 inclusive, one or
  // two channels, 8 or 16 bits. A rate need not be a customary one, so 48001 is accepted.
  const Case cases[] = {
      {Pcm(WAVE_FORMAT_PCM, 1, 22050, 8), MMSYSERR_NOERROR},
      {Pcm(WAVE_FORMAT_PCM, 2, 44100, 16), MMSYSERR_NOERROR},
      {Pcm(WAVE_FORMAT_PCM, 1, 8000, 16), MMSYSERR_NOERROR},
      {Pcm(WAVE_FORMAT_PCM, 2, 48000, 8), MMSYSERR_NOERROR},
      {Pcm(WAVE_FORMAT_PCM, 1, 7999, 8), WAVERR_BADFORMAT},
      {Pcm(WAVE_FORMAT_PCM, 1, 48001, 8), MMSYSERR_NOERROR},
      {Pcm(WAVE_FORMAT_PCM, 2, 88200, 16), MMSYSERR_NOERROR},
      {Pcm(WAVE_FORMAT_PCM, 2, 96000, 16), MMSYSERR_NOERROR},
      {Pcm(WAVE_FORMAT_PCM, 1, 192000, 8), MMSYSERR_NOERROR},
      {Pcm(WAVE_FORMAT_PCM, 1, 192001, 8), WAVERR_BADFORMAT},
      {Pcm(WAVE_FORMAT_PCM, 3, 22050, 8), WAVERR_BADFORMAT},
      {Pcm(WAVE_FORMAT_PCM, 0, 22050, 8), WAVERR_BADFORMAT},
      {Pcm(WAVE_FORMAT_PCM, 1, 22050, 24), WAVERR_BADFORMAT},
      {Pcm(WAVE_FORMAT_PCM, 1, 22050, 4), WAVERR_BADFORMAT},
      {Pcm(2, 1, 22050, 8), WAVERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    const unsigned tag = c.format.wf.wFormatTag, channels = c.format.wf.nChannels;
    const unsigned rate = c.format.wf.nSamplesPerSec, bits = c.format.wBitsPerSample;
    SCOPED_TRACE(testing::Message() << tag << " " << channels << "ch " << rate << "Hz " << bits << "bit");
    // A query opens no device, so there is no handle to receive or close and the first argument
    // may be null.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &c.format.wf, 0, 0, WAVE_FORMAT_QUERY), c.result);
  }
}

// The only device number accepted here besides WAVE_MAPPER is 0. The format is good throughout, so
// each error comes from the argument that was changed.
TEST(WaveOutQuery, BadArgumentsAndPlaybackOpenAreAnswered) {
  const PCMWAVEFORMAT good = Pcm(WAVE_FORMAT_PCM, 1, 22050, 8);
  EXPECT_EQ(waveOutOpen(nullptr, 0, &good.wf, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutOpen(nullptr, 1, &good.wf, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, nullptr, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_INVALPARAM);
  // A refused format hands out no device.
  HWAVEOUT device = 77;
  // The 77 is a marker: the failed open has to overwrite it with 0, not just leave it alone.
  PCMWAVEFORMAT bad = Pcm(WAVE_FORMAT_PCM, 3, 22050, 8);
  EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &bad.wf, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
  EXPECT_EQ(device, 0);
}

}  // namespace
