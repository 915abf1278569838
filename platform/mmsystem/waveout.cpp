// waveOut*: the device table and the block queue. The outputs that drain
// the queue are in waveout_sdl.cpp and waveout_null.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/platform_ini.h"
#include "platform/user.h"
#include "waveout_device.h"

namespace platform::wave {

namespace {

// Guards devices and nextHandle. The blocks inside a device have their own mutex.
std::mutex tableMutex;
std::map<HWAVEOUT, std::unique_ptr<Device>> devices;
HWAVEOUT nextHandle = 1;
Output chosenOutput = Output::Settings;

// The lock covers the lookup only. The pointer stays good until waveOutClose erases the entry;
// opening other devices does not move it.
Device* Find(HWAVEOUT handle) {
  std::lock_guard lock(tableMutex);
  auto it = devices.find(handle);
  return it == devices.end() ? nullptr : it->second.get();
}

// An explicit choice overrides the settings, which are read only for Output::Settings.
bool WantsSdl() {
  switch (chosenOutput) {
    case Output::Sdl:
      return true;
    case Output::Null:
      return false;
    case Output::Settings:
      break;
  }
  return CurrentPlatformSettings().audio.device == AudioDevice::Sdl;
}

// 8-bit PCM is unsigned, so its rest level is the midpoint 0x80; 16-bit PCM is signed and rests at
// 0.
BYTE Silence(const PCMWAVEFORMAT& format) { return format.wBitsPerSample == 8 ? 0x80 : 0x00; }

}  // namespace

// Takes effect for devices opened later; an open device keeps its sink.
void ChooseOutput(Output output) { chosenOutput = output; }

// Queues the header itself, not a copy, so header and data must stay in place until WHDR_DONE is
// set.
MMRESULT Device::Write(WAVEHDR* header) {
  {
    std::lock_guard lock(mutex_);
    header->dwFlags &= ~WHDR_DONE;
    // The flags change under the lock and before the push. Otherwise an audio thread could finish
    // the block first and WHDR_INQUEUE would then be set on a block no longer queued.
    header->dwFlags |= WHDR_INQUEUE;
    queue_.push_back(header);
  }
  // Called after mutex_ is released: the null sink's Kick can call Busy and Pull, which lock it
  // again, and std::mutex is not recursive.
  sink->Kick();
  return MMSYSERR_NOERROR;
}

// Reset and Pull call this with mutex_ held. The flags are updated before the message is posted,
// so its receiver sees the block as done. WHDR_PREPARED is kept, so the block can be written
// again.
void Device::Finish(WAVEHDR* header) {
  header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  Notify(MM_WOM_DONE, reinterpret_cast<LPARAM>(header));
}

void Device::Reset() {
  std::lock_guard lock(mutex_);
  // Drained blocks left the queue earlier, so reporting them first keeps the order in which they
  // were written.
  for (auto& drained : drained_) Finish(drained.header);
  for (WAVEHDR* header : queue_) Finish(header);
  drained_.clear();
  queue_.clear();
  offset_ = 0;
  played_ = 0;
}

// A drained block still counts until it is reported, which keeps waveOutClose from succeeding too
// early.
bool Device::Busy() {
  std::lock_guard lock(mutex_);
  return !queue_.empty() || !drained_.empty();
}

bool Device::IsQueued(const WAVEHDR* header) {
  std::lock_guard lock(mutex_);
  return std::find(queue_.begin(), queue_.end(), header) != queue_.end() ||
         std::any_of(drained_.begin(), drained_.end(), [&](const Drained& d) { return d.header == header; });
}

// The 64-bit count is cut to 32 bits, so the result wraps at 4 GiB, after about 6.7 hours at
// 176400 bytes a second.
DWORD Device::BytesPlayed() {
  std::lock_guard lock(mutex_);
  return static_cast<DWORD>(played_);
}

size_t Device::Pull(uint8_t* out, size_t bytes, int doneDelay) {
  std::lock_guard lock(mutex_);
  // Counting down comes before new blocks are taken, so a block drained in this call does not lose
  // a pull at once. With doneDelay 2, a block drained in pull 5 is reported in pull 7.
  for (auto it = drained_.begin(); it != drained_.end();) {
    if (--it->pullsLeft <= 0) {
      Finish(it->header);
      it = drained_.erase(it);
    } else {
      ++it;
    }
  }
  size_t taken = 0;
  while (taken < bytes && !queue_.empty()) {
    WAVEHDR* header = queue_.front();
    // offset_ carries a partly played block over to the next pull. An empty block gives n = 0 and
    // is completed straight away.
    const size_t left = header->dwBufferLength - offset_;
    const size_t n = std::min(left, bytes - taken);
    if (out && n) std::memcpy(out + taken, header->lpData + offset_, n);
    taken += n;
    offset_ += n;
    if (offset_ >= header->dwBufferLength) {
      queue_.pop_front();
      offset_ = 0;
      if (doneDelay > 0)
        drained_.push_back({header, doneDelay});
      else
        Finish(header);
    }
  }
  // Only bytes from blocks advance the position; silence does not.
  played_ += taken;
  if (out && taken < bytes) std::memset(out + taken, Silence(format), bytes - taken);
  return taken;
}

// The message is posted, not sent, so the audio thread does not wait for the window to handle it.
void Device::Notify(UINT message, LPARAM lParam) const {
  if (window) PostMessage(window, message, handle, lParam);
}

}  // namespace platform::wave

using platform::wave::Device;
using platform::wave::Find;

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMAT* format, uintptr_t callback, uintptr_t,
                            DWORD flags) {
  // A query leaves the caller's handle alone. Otherwise it is zeroed first, so every later failure
  // leaves 0 there.
  if (device && !(flags & WAVE_FORMAT_QUERY)) *device = 0;
  if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
  if (format == nullptr) return MMSYSERR_INVALPARAM;
  if (!platform::wave::DeviceAcceptsFormat(*format)) return WAVERR_BADFORMAT;
  // A query ends before the device pointer is checked, so it may pass null.
  if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  if (!device) return MMSYSERR_INVALPARAM;
  const DWORD callbackKind = flags & CALLBACK_TYPEMASK;
  if (callbackKind != CALLBACK_NULL && callbackKind != CALLBACK_WINDOW) return MMSYSERR_INVALFLAG;
  const HWND window = callbackKind == CALLBACK_WINDOW ? static_cast<HWND>(callback) : 0;

  HWAVEOUT handle;
  {
    std::lock_guard lock(platform::wave::tableMutex);
    handle = platform::wave::nextHandle++;
    // 0 means no device, so the counter skips it when it wraps.
    if (platform::wave::nextHandle == 0) platform::wave::nextHandle = 1;
  }
  // The cast relies on DeviceAcceptsFormat having established that the format is PCM.
  auto created = std::make_unique<Device>(handle, *reinterpret_cast<const PCMWAVEFORMAT*>(format), window);
  if (platform::wave::WantsSdl()) created->sink = platform::wave::OpenSdlSink(*created);
  // Falls back to silent playback when SDL is not wanted or gives no sink.
  if (!created->sink) created->sink = platform::wave::OpenNullSink(*created);
  if (!created->sink) return MMSYSERR_NODRIVER;
  created->Notify(MM_WOM_OPEN, 0);
  {
    std::lock_guard lock(platform::wave::tableMutex);
    platform::wave::devices[handle] = std::move(created);
  }
  *device = handle;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutClose(HWAVEOUT handle) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (device->Busy()) return WAVERR_STILLPLAYING;
  // The sink must let go of the device before the erase below destroys it, or its thread could
  // still call Pull.
  device->sink->Stop();
  device->Notify(MM_WOM_CLOSE, 0);
  std::lock_guard lock(platform::wave::tableMutex);
  platform::wave::devices.erase(handle);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT) {
  if (!Find(handle)) return MMSYSERR_INVALHANDLE;
  // A null data pointer is allowed for an empty block, since Pull copies nothing from it.
  if (!header || (!header->lpData && header->dwBufferLength)) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  // Asks the queues rather than the header's flags, so a block waiting out its done delay is
  // refused too.
  if (device->IsQueued(header)) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  // Prevents one header from being queued twice, as its flags can describe only one pending play.
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  return device->Write(header);
}

MMRESULT WINAPI waveOutReset(HWAVEOUT handle) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->Reset();
  // Also lifts an earlier pause. The queue is already empty by then, so no old block is heard
  // again.
  device->sink->Pause(false);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPause(HWAVEOUT handle) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  // Blocks stay queued and the position is kept, so waveOutRestart continues from the same byte.
  device->sink->Pause(true);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutRestart(HWAVEOUT handle) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->sink->Pause(false);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutGetPosition(HWAVEOUT handle, LPMMTIME time, UINT) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!time) return MMSYSERR_INVALPARAM;
  device->sink->Kick();  // the null device brings its clock up to date
  const DWORD bytes = device->BytesPlayed();
  const WAVEFORMAT& format = device->format.wf;
  switch (time->wType) {
    case TIME_SAMPLES:
      time->u.sample = format.nBlockAlign ? bytes / format.nBlockAlign : 0;
      break;
    case TIME_MS:
      // The product needs 64 bits: it passes 32 bits above 4,294,967 bytes, about 24 seconds at
      // 176400 bytes a second. At that rate 88200 bytes give 500 ms.
      time->u.ms = format.nAvgBytesPerSec
                       ? static_cast<DWORD>(static_cast<uint64_t>(bytes) * 1000 / format.nAvgBytesPerSec)
                       : 0;
      break;
    default:
      // Types the device cannot give are answered in bytes, as the
      // original drivers did.
      time->wType = TIME_BYTES;
      time->u.cb = bytes;
      break;
  }
  return MMSYSERR_NOERROR;
}

// The one device is id 0, which waveOutOpen accepts along with WAVE_MAPPER.
UINT WINAPI waveOutGetNumDevs() { return 1; }
