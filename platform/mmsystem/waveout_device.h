// The wave output device: what it can play, the queue of blocks it plays
// straight from the program's memory, and the two outputs that drain it
// (the host's sound through SDL, or the null device in display-clock time).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/mmsystem.h"

namespace platform::wave {

// PCM, 8 or 16 bits, 1 or 2 channels, 8000 to 192000 samples a second. A PCM
// format is read as PCMWAVEFORMAT.
bool DeviceAcceptsFormat(const WAVEFORMAT& format);

class Device;

// Drains a device's queue. SDL pulls from its audio thread; the null device
// pulls on a timer of the window layer.
class Sink {
 public:
  virtual ~Sink() = default;
  // New blocks were queued, or the device was restarted.
  virtual void Kick() = 0;
  virtual void Pause(bool paused) = 0;
  // Blocks until the sink no longer touches the device.
  virtual void Stop() = 0;
};

// Null when the host has no sound. The SDL sink is a plug-in
// (libw16wave_sdl.so) loaded with the first device opened, so programs that
// never play never load SDL and the host's sound libraries.
std::unique_ptr<Sink> OpenSdlSink(Device& device);
std::unique_ptr<Sink> OpenNullSink(Device& device);

// Seen by the SDL plug-in, which pulls the bytes.
class __attribute__((visibility("default"))) Device {
 public:
  Device(HWAVEOUT deviceHandle, const PCMWAVEFORMAT& deviceFormat, HWND notifyWindow)
      : handle(deviceHandle), format(deviceFormat), window(notifyWindow) {}

  const HWAVEOUT handle;
  const PCMWAVEFORMAT format;
  const HWND window;  // receives MM_WOM_*; 0 for none

  MMRESULT Write(WAVEHDR* header);
  void Reset();
  bool Busy();
  DWORD BytesPlayed();
  bool IsQueued(const WAVEHDR* header);

  // Copies up to `bytes` queued bytes into `out` (when not null) and fills
  // the rest with silence; counts them as played. Blocks whose last byte
  // went out `doneDelay` pulls ago are finished and reported, so a block is
  // not reported (and its device closed) while its end is still in the
  // host's buffer. Returns the bytes taken from blocks.
  size_t Pull(uint8_t* out, size_t bytes, int doneDelay);

  void Notify(UINT message, LPARAM lParam) const;

  std::unique_ptr<Sink> sink;

 private:
  struct Drained {
    WAVEHDR* header;
    int pullsLeft;
  };
  void Finish(WAVEHDR* header);

  std::mutex mutex_;
  std::deque<WAVEHDR*> queue_;
  std::deque<Drained> drained_;
  size_t offset_ = 0;  // into queue_.front()
  uint64_t played_ = 0;
};

}  // namespace platform::wave
