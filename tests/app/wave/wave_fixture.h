// Shared set-up of the wave tests: a temporary root with scripted message
// boxes, a recording progress reporter, WAVE files spelled out in bytes,
// and the current wave emptied afterwards.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "morvelo/progress_recorder.h"
#include "morvelo/test_support.h"
#include "riff_bytes.h"
#include "velkat10/progress.h"
#include "wave/current_wave.h"
#include "wave/playback.h"

namespace wavetest {

using mmtest::Bytes;

using morvelo::test::ProgressRecorder;

// Builds PCM format blocks and whole WAVE files as bytes, and gives tests a fixture that writes
// them to a temporary folder and records progress reports. FormatBytes lays out the 16 bytes of a
// PCM format in little-endian order, and WaveFile wraps such a block and the samples in a RIFF
// form. WaveTest puts the global wave and playback state back after each test.
inline Bytes FormatBytes(WORD tag, WORD channels, DWORD rate, WORD bits) {
  const WORD align = static_cast<WORD>(channels * bits / 8);
  Bytes b = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(channels),
             static_cast<uint8_t>(channels >> 8)};
  mmtest::Append(b, mmtest::Le32(rate));
  // Bytes per second: 44100 Hz in 16-bit stereo has an align of 4 and gives 176400.
  mmtest::Append(b, mmtest::Le32(rate * align));
  b.push_back(static_cast<uint8_t>(align));
  b.push_back(static_cast<uint8_t>(align >> 8));
  b.push_back(static_cast<uint8_t>(bits));
  b.push_back(static_cast<uint8_t>(bits >> 8));
  return b;
}

inline Bytes Mono8(DWORD rate = 22050) { return FormatBytes(WAVE_FORMAT_PCM, 1, rate, 8); }

inline Bytes WaveFile(const Bytes& format, const Bytes& data) {
  return mmtest::Form("RIFF", "WAVE", {mmtest::Chunk("fmt ", format), mmtest::Chunk("data", data)});
}

class WaveTest : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    previousProgress_ = velkat10::SetProgressReporter(progress);
  }
  void TearDown() override {
    // Released before the record is overwritten, or the pointers to its memory would be lost.
    ReleaseWave(&CurrentWave);
    CurrentWave = WaveRecord{};
    if (playbackHeaderBlock) GlobalFree(playbackHeaderBlock);
    playbackHeaderBlock = 0;
    playbackHeader = nullptr;
    FormatNotPlayable = 1;
    velkat10::SetProgressReporter(previousProgress_);
    TempRoot::TearDown();
  }

  std::string Write(const std::string& name, const Bytes& bytes) {
    morvelo::test::WriteFileBytes(Path(name), bytes);
    return Path(name);
  }
  // A copy, so it stays valid after the wave is released.
  Bytes Samples(const WaveRecord& wave) const { return Bytes(wave.samples, wave.samples + wave.sampleLength); }

  std::shared_ptr<ProgressRecorder> progress = std::make_shared<ProgressRecorder>();

 private:
  std::shared_ptr<velkat10::ProgressReporter> previousProgress_;
};

}  // namespace wavetest
