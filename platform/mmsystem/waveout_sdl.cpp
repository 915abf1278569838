// The host's sound through SDL audio. SDL's audio thread pulls the bytes
// straight from the program's sample block; SDL converts the format to
// whatever the host device plays.
#include <SDL.h>

#include <cstdio>

#include "waveout_device.h"

namespace platform::wave {
namespace {

// Finished blocks are reported two pulls after their last byte went out, so
// the program does not close the device while that end is still audible.
constexpr int kDoneDelayPulls = 2;

bool AudioAvailable() {
  static const bool available = [] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    std::fprintf(stderr, "morvelo: no sound output (%s); playing silently\n", SDL_GetError());
    return false;
  }();
  return available;
}

// About 20 ms of sound a pull: short enough that Stop is immediate.
Uint16 BufferFrames(DWORD rate) {
  Uint16 frames = 128;
  while (frames < 4096 && frames * 50u < rate) frames *= 2;
  return frames;
}

class SdlSink final : public Sink {
 public:
  SdlSink(Device& device, SDL_AudioDeviceID id) : device_(device), id_(id) {}
  ~SdlSink() override { Stop(); }

  static void Pull(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlSink*>(user);
    self->device_.Pull(stream, static_cast<size_t>(length), kDoneDelayPulls);
  }

  void Kick() override {
    if (id_ && !paused_) SDL_PauseAudioDevice(id_, 0);
  }
  void Pause(bool paused) override {
    paused_ = paused;
    if (id_) SDL_PauseAudioDevice(id_, paused ? 1 : 0);
  }
  void Stop() override {
    if (id_) SDL_CloseAudioDevice(id_);
    id_ = 0;
  }
  void Bind(SDL_AudioDeviceID id) { id_ = id; }

 private:
  Device& device_;
  SDL_AudioDeviceID id_;
  bool paused_ = false;
};

}  // namespace

}  // namespace platform::wave

// The plug-in's entry: the wave device opens the host's sound through it.
extern "C" __attribute__((visibility("default"))) platform::wave::Sink* MorveloOpenSdlSink(
    platform::wave::Device& device) {
  using namespace platform::wave;
  if (!AudioAvailable()) return nullptr;
  auto sink = std::make_unique<SdlSink>(device, 0);
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(device.format.wf.nSamplesPerSec);
  want.format = device.format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(device.format.wf.nChannels);
  want.samples = BufferFrames(device.format.wf.nSamplesPerSec);
  want.callback = &SdlSink::Pull;
  want.userdata = sink.get();
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    std::fprintf(stderr, "morvelo: cannot open the sound output (%s); playing silently\n", SDL_GetError());
    return nullptr;
  }
  sink->Bind(id);
  return sink.release();
}
