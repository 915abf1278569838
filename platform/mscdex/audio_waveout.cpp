// An image's audio through the wave output device: a few blocks of frames
// stay queued, refilled on a window-layer timer as the device finishes them.
#include <array>
#include <map>
#include <vector>

#include "platform/mmsystem.h"
#include "platform/mscdex.h"
#include "platform/mscdex_request.h"
#include "platform/user.h"

namespace platform::mscdex {
namespace {

constexpr int kFramesPerBlock = 15;  // 0.2 s
constexpr int kBlocks = 5;           // a second queued ahead
constexpr UINT kRefillMs = 50;

class WaveOutput final : public AudioOutput, public std::enable_shared_from_this<WaveOutput> {
 public:
  ~WaveOutput() override { Stop(); }

  bool Start(FrameReader read, int32_t firstSector, int32_t sectorCount) override {
    Stop();
    PCMWAVEFORMAT format{};
    format.wf.wFormatTag = WAVE_FORMAT_PCM;
    format.wf.nChannels = 2;
    format.wf.nSamplesPerSec = 44100;
    format.wf.nBlockAlign = 4;
    format.wf.nAvgBytesPerSec = 44100 * 4;
    format.wBitsPerSample = 16;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format.wf, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
      device_ = 0;
      return false;
    }
    read_ = std::move(read);
    next_ = firstSector;
    end_ = firstSector + sectorCount;
    for (Block& block : blocks_) {
      block.bytes.resize(kFramesPerBlock * kFrameBytes);
      block.header = WAVEHDR{};
      block.header.lpData = reinterpret_cast<LPSTR>(block.bytes.data());
      block.header.dwBufferLength = static_cast<DWORD>(block.bytes.size());
      waveOutPrepareHeader(device_, &block.header, sizeof block.header);
      block.header.dwFlags |= WHDR_DONE;  // free to fill
    }
    Refill();
    timer_ = SetTimer(0, 0, kRefillMs, &WaveOutput::OnTimer);
    Active()[timer_] = this;
    return true;
  }

  void Stop() override {
    if (timer_) {
      KillTimer(0, timer_);
      Active().erase(timer_);
      timer_ = 0;
    }
    if (!device_) return;
    waveOutReset(device_);
    for (Block& block : blocks_) waveOutUnprepareHeader(device_, &block.header, sizeof block.header);
    waveOutClose(device_);
    device_ = 0;
  }

 private:
  struct Block {
    std::vector<BYTE> bytes;
    WAVEHDR header{};
  };

  static std::map<UINT, WaveOutput*>& Active() {
    static std::map<UINT, WaveOutput*> active;
    return active;
  }

  static void CALLBACK OnTimer(HWND, UINT, UINT id, DWORD) {
    auto it = Active().find(id);
    if (it != Active().end()) it->second->Refill();
  }

  // Queues every finished block again with the next frames; the device is
  // closed once the last frames have been played.
  void Refill() {
    bool playing = false;
    for (Block& block : blocks_) {
      if (!(block.header.dwFlags & WHDR_DONE)) {
        playing = true;
        continue;
      }
      if (next_ >= end_) continue;
      const int32_t frames = std::min<int32_t>(kFramesPerBlock, end_ - next_);
      const std::span<BYTE> out(block.bytes.data(), static_cast<size_t>(frames) * kFrameBytes);
      if (!read_(next_, out)) {
        next_ = end_;  // the disc ends or cannot be read: play what is queued
        continue;
      }
      next_ += frames;
      block.header.dwBufferLength = static_cast<DWORD>(out.size());
      if (waveOutWrite(device_, &block.header, sizeof block.header) == MMSYSERR_NOERROR) playing = true;
    }
    if (!playing && next_ >= end_) Stop();
  }

  HWAVEOUT device_ = 0;
  FrameReader read_;
  int32_t next_ = 0;
  int32_t end_ = 0;
  UINT timer_ = 0;
  std::array<Block, kBlocks> blocks_;
};

}  // namespace

void UseWaveOutput() {
  SetAudioOutput(std::make_shared<WaveOutput>());
  SetClock([] { return static_cast<DWORD>(GetTickCount()); });
}

}  // namespace platform::mscdex
