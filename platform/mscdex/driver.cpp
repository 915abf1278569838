// Interrupt 2Fh functions 1500h and 1510h. Each device request is read
// from conventional memory at ES:BX as the driver sees it there; the answer
// (status word, output fields, read data) is written back into the same
// memory, so the program above sees exactly what a real driver would leave.
#include <chrono>
#include <functional>

#include "driver_state.h"
#include "platform/dpmi.h"

namespace platform::mscdex {
namespace {

// Bit 0 of the flags register, by which the caller tells a refused call from an accepted one.
constexpr DWORD kCarry = 0x0001;

using namespace request;

// Assembles the little-endian word from single bytes, so fields at odd offsets work as well: 34 12
// reads as 1234h. The caller makes sure that both bytes lie in the span.
WORD Get16(std::span<const BYTE> b, size_t at) { return static_cast<WORD>(b[at] | (b[at + 1] << 8)); }
DWORD Get32(std::span<const BYTE> b, size_t at) { return Get16(b, at) | (static_cast<DWORD>(Get16(b, at + 2)) << 16); }
void Put16(std::span<BYTE> b, size_t at, WORD v) {
  b[at] = LOBYTE(v);
  b[at + 1] = HIBYTE(v);
}
void Put32(std::span<BYTE> b, size_t at, DWORD v) {
  Put16(b, at, LOWORD(v));
  Put16(b, at + 2, HIWORD(v));
}

// Red Book address as the driver delivers it: frame, second, minute, 0.
DWORD RedBook(int32_t sector) {
  // Counts from the start of the pregap. Sector 0 gives 150 frames, which is minute 0, second 2,
  // frame 0, packed as 00000200h. Sectors down to -150 keep the sum from going negative.
  const int32_t t = sector + kPregapFrames;
  const int32_t minute = t / kFramesPerMinute;
  const int32_t second = t % kFramesPerMinute / kFramesPerSecond;
  return static_cast<DWORD>(t % kFramesPerSecond) | (static_cast<DWORD>(second) << 8) | (static_cast<DWORD>(minute) << 16);
}

// The inverse of RedBook; the top byte is ignored. Address 0 gives -150, the lowest sector that
// reads and plays accept.
int32_t FromRedBook(DWORD address) {
  return static_cast<int32_t>((address >> 16) & 0xFF) * kFramesPerMinute +
         static_cast<int32_t>((address >> 8) & 0xFF) * kFramesPerSecond +
         static_cast<int32_t>(address & 0xFF) - kPregapFrames;
}

// The least a header must hold for a command before Request may read its fields. Other commands
// need just the common part, which has room for the status word.
size_t HeaderLength(BYTE command) {
  switch (command) {
    case kIoctlInput:
      return kIoctlLength;
    case kReadLong:
      return kReadLongLength;
    case kPlayAudio:
    case kStopAudio:
      return kPlayLength;
    default:
      return kCommonLength;
  }
}

// The size of an IOCTL INPUT control block by its code; 0 for a code the
// stand-in does not answer.
size_t ControlBlockBytes(BYTE code) {
  switch (code) {
    case kHeadLocation:
      return kHeadLocationBytes;
    case kVolumeSize:
      return kVolumeSizeBytes;
    case kDiskInfo:
      return kDiskInfoBytes;
    case kTrackInfo:
      return kTrackInfoBytes;
    default:
      return 0;
  }
}

// Milliseconds for the simulated head. A clock set by SetClock goes first; otherwise the steady
// clock is cut to 32 bits, which wrap after about 49.7 days. Callers hold the state's lock.
DWORD Now(DriverState& state) {
  if (state.clock) return state.clock();
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Work for the audio output, done after the state's lock is released: the
// output's own thread may be waiting for that lock in a frame read.
struct OutputAction {
  // Both flags can be set at once, when a new play replaces a running one; the stop is then
  // carried out first.
  bool stop = false;
  bool start = false;
  int32_t first = 0;
  int32_t count = 0;
};

// Answers one request while the state is locked. Results go straight into the program's memory
// through `header_` and the control block; what the audio output has to do is only noted in
// `action_`.
class Request {
 public:
  Request(DriverState& state, std::span<BYTE> header, OutputAction& action)
      : state_(state), header_(header), action_(action) {}

  // Field offsets are not checked here: the header must already have the length HeaderLength gives
  // for its command.
  DeviceError Answer() {
    switch (header_[kCommandAt]) {
      case kIoctlInput:
        return IoctlInput();
      case kReadLong:
        return ReadLong();
      case kPlayAudio:
        return PlayAudio();
      case kStopAudio:
        return StopAudio();
      case kDeviceOpen:
      case kDeviceClose:
        return DeviceError::None;
      default:
        return DeviceError::UnknownCommand;
    }
  }

 private:
  // The backend exists only after EnsureConfigured. A disc change is asked about before the table
  // is read, so the program gets one "invalid disk change" and its next request sees the new disc.
  DeviceError LoadDisc() {
    EnsureConfigured(state_);
    if (state_.backend->TakeMediaChange()) return DeviceError::InvalidDiskChange;
    return state_.backend->ReadDisc(disc_);
  }

  DeviceError IoctlInput() {
    const WORD offset = Get16(header_, kTransferOffsetAt);
    const WORD segment = Get16(header_, kTransferSegmentAt);
    const WORD length = Get16(header_, kTransferCountAt);
    auto control = dpmi::RealModeBytes(segment, offset, length);
    // The code byte can only be read from a block that is not empty, and the block's size can only
    // be judged once the code is known; hence two length checks.
    if (control.empty()) return DeviceError::BadLength;
    const BYTE code = control[kControlCodeAt];
    const size_t needed = ControlBlockBytes(code);
    if (needed == 0) return DeviceError::UnknownCommand;
    if (control.size() < needed) return DeviceError::BadLength;
    if (const DeviceError error = LoadDisc(); error != DeviceError::None) return error;
    switch (code) {
      case kHeadLocation: {
        const int32_t head = HeadPosition();
        const BYTE mode = control[kHeadModeAt];
        if (mode > kRedBook) return DeviceError::UnknownCommand;
        // A head position in the pregap is negative and is stored in two's complement as an HSG
        // number: sector -1 becomes FFFFFFFFh.
        Put32(control, kHeadSectorAt, mode == kRedBook ? RedBook(head) : static_cast<DWORD>(head));
        return DeviceError::None;
      }
      case kVolumeSize:
        // Counted from the very start of the disc (its two-second pregap
        // included), so the sector of the address it makes is the lead-out.
        Put32(control, kVolumeSectorsAt, static_cast<DWORD>(disc_.leadOut + kPregapFrames));
        return DeviceError::None;
      case kDiskInfo:
        control[kDiskFirstTrackAt] = static_cast<BYTE>(disc_.first);
        control[kDiskLastTrackAt] = static_cast<BYTE>(disc_.last);
        Put32(control, kDiskLeadOutAt, RedBook(disc_.leadOut));
        return DeviceError::None;
      // Only track info gets here, because ControlBlockBytes has already refused the codes that
      // have no case.
      default: {
        const Track* track = disc_.Find(control[kTrackNumberAt]);
        if (!track) return DeviceError::SectorNotFound;
        Put32(control, kTrackStartAt, RedBook(track->start));
        control[kTrackControlAt] = track->control;
        return DeviceError::None;
      }
    }
  }

  int32_t HeadPosition() {
    // A backend that plays by itself is asked first. If it cannot tell, the simulated head
    // answers, which PlayAudio started with the same range.
    if (state_.drivePlays)
      if (auto position = state_.backend->HeadPosition()) return *position;
    return state_.head.Position(Now(state_));
  }

  DeviceError ReadLong() {
    const BYTE mode = header_[kModeAt];
    const WORD offset = Get16(header_, kTransferOffsetAt);
    const WORD segment = Get16(header_, kTransferSegmentAt);
    const WORD count = Get16(header_, kTransferCountAt);
    const DWORD start = Get32(header_, kStartSectorAt);
    const BYTE readMode = header_[kReadModeAt];
    // Checked before anything changes: a wrong mode, an unusable buffer or a missing disc leaves
    // audio playing. Only after LoadDisc succeeds does the request stop it, even if its sector is
    // then refused.
    if (mode > kRedBook || readMode > kRaw) return DeviceError::UnknownCommand;
    const int32_t sector = mode == kRedBook ? FromRedBook(start) : static_cast<int32_t>(start);
    const DWORD size = readMode == kRaw ? kFrameBytes : kCookedBytes;
    // The product stays within 32 bits: 65535 raw frames make 154,138,320 bytes.
    auto target = dpmi::RealModeBytes(segment, offset, count * size);
    if (target.empty() && count > 0) return DeviceError::GeneralFailure;
    if (const DeviceError error = LoadDisc(); error != DeviceError::None) return error;
    // Reading ends audio play, as on a drive.
    StopPlaying();
    if (count == 0) return DeviceError::None;
    // Only the start is checked here. With the lead-out at 1000, 4 sectors from 998 read raw give
    // two frames and two of silence, while the libcdio backend refuses the same range in cooked
    // mode.
    if (sector < -kPregapFrames || sector >= disc_.leadOut) return DeviceError::SectorNotFound;
    if (readMode == kCooked) return state_.backend->ReadCooked(sector, target);
    return state_.backend->ReadRaw(sector, target);
  }

  DeviceError PlayAudio() {
    const BYTE mode = header_[kModeAt];
    const DWORD start = Get32(header_, kPlayStartAt);
    const int32_t count = static_cast<int32_t>(Get32(header_, kPlayCountAt));
    if (mode > kRedBook) return DeviceError::UnknownCommand;
    const int32_t sector = mode == kRedBook ? FromRedBook(start) : static_cast<int32_t>(start);
    if (const DeviceError error = LoadDisc(); error != DeviceError::None) return error;
    // The count is taken as signed, so 80000000h and above also ends here. Such a request succeeds
    // and leaves a running play alone.
    if (count <= 0) return DeviceError::None;
    if (sector < -kPregapFrames || sector >= disc_.leadOut) return DeviceError::SectorNotFound;
    // Play ends at the lead-out: with the lead-out at 1000, 50 frames from 990 become 10.
    const int32_t frames = std::min(count, disc_.leadOut - sector);
    // The old play is ended before the backend is given the new one; afterwards this would stop
    // the new play. If the backend then fails, nothing is playing.
    StopPlaying();
    switch (state_.backend->Play(sector, frames)) {
      case AudioControl::Failed:
        return DeviceError::GeneralFailure;
      case AudioControl::Done:
        state_.drivePlays = true;
        break;
      case AudioControl::Unsupported:
        action_.start = true;
        action_.first = sector;
        action_.count = frames;
        break;
    }
    // The simulated head runs even when the drive plays by itself, as a fallback for a position or
    // play state the drive cannot report.
    state_.head.Play(sector, frames, Now(state_));
    return DeviceError::None;
  }

  DeviceError StopAudio() {
    if (const DeviceError error = LoadDisc(); error != DeviceError::None) return error;
    StopPlaying();
    return DeviceError::None;
  }

  void StopPlaying() {
    const DWORD now = Now(state_);
    // With nothing playing, `action_` stays clear and the audio output is not disturbed, as on a
    // data read in silence.
    if (!state_.head.Playing(now) && !state_.drivePlays) return;
    if (state_.drivePlays) {
      // The drive's position is taken before it is stopped and handed to the head as a play of no
      // frames, because HeadPosition turns to the head once `drivePlays` is false.
      if (auto position = state_.backend->HeadPosition()) state_.head.Play(*position, 0, now);
      state_.backend->Stop();
      state_.drivePlays = false;
    }
    state_.head.Stop(now);
    action_.stop = true;
  }

  DriverState& state_;
  std::span<BYTE> header_;
  OutputAction& action_;
  // Filled by LoadDisc and meaningful only after it returned None.
  Disc disc_;
};

// Busy while audio plays: the drive's own word when it plays by itself,
// else the simulated head's.
bool Busy(DriverState& state) {
  // `drivePlays` stays set when a play reaches its end by itself, so the drive has to be asked.
  // The backend may still be null if the request failed before it was configured.
  if (state.drivePlays && state.backend)
    if (auto playing = state.backend->AudioPlaying()) return *playing;
  return state.head.Playing(Now(state));
}

// The reader handed to the audio output, which calls it later and outside any request. It takes
// the state's lock itself, so it must not be called with that lock held. False means there is
// nothing more to play.
bool ReadFrames(int32_t sector, std::span<BYTE> out) {
  DriverState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.backend || out.size() % kFrameBytes != 0) return false;
  Disc disc;
  // Also brings the backend's table up to date, which its ReadRaw may need. TakeMediaChange is not
  // called, so a disc change is left for the next request to report.
  if (state.backend->ReadDisc(disc) != DeviceError::None) return false;
  if (sector < -kPregapFrames || sector >= disc.leadOut) return false;
  return state.backend->ReadRaw(sector, out) == DeviceError::None;
}

// Runs before the request is answered, so the copies show what the program wrote and not the
// results. The observer is called with the state locked.
void Observe(DriverState& state, WORD segment, WORD offset, std::span<const BYTE> header) {
  if (!state.observer) return;
  ReceivedRequest received{segment, offset, {header.begin(), header.end()}, {}};
  // The header may be shorter than its command needs, so the end of the transfer count is checked
  // before the control block's address is read.
  if (header[kCommandAt] == kIoctlInput && header.size() >= kTransferCountAt + 2) {
    auto control = dpmi::RealModeBytes(Get16(header, kTransferSegmentAt), Get16(header, kTransferOffsetAt),
                                       Get16(header, kTransferCountAt));
    received.control.assign(control.begin(), control.end());
  }
  state.observer(received);
}

// Works in two stages: the request is answered and its status written under the lock, then the
// audio output is driven without it.
void SendDeviceRequest(WORD segment, WORD offset) {
  DriverState& state = State();
  OutputAction action;
  std::shared_ptr<AudioOutput> output;
  {
    std::lock_guard lock(state.mutex);
    // The command byte, which decides the full length, lies in the common part, so that part is
    // fetched first. If even this is not available there is no place for a status, and the call
    // returns.
    auto header = dpmi::RealModeBytes(segment, offset, kCommonLength);
    if (header.empty()) return;
    // If the longer span is not available, the short one is kept: the request then fails with
    // BadLength, and the status can still be written.
    if (auto full = dpmi::RealModeBytes(segment, offset, HeaderLength(header[kCommandAt])); !full.empty())
      header = full;
    Observe(state, segment, offset, header);
    DeviceError error = DeviceError::None;
    if (header.size() < HeaderLength(header[kCommandAt])) {
      error = DeviceError::BadLength;
    } else {
      error = Request(state, header, action).Answer();
    }
    WORD status = kStatusDone;
    // None is -1 and would set every bit, so it is kept out. NotReady adds the error bit and code
    // 2 to the done bit.
    if (error != DeviceError::None) status |= kStatusError | static_cast<WORD>(error);
    // Asked after the answer, so a play request already reports busy and a stop request no longer
    // does.
    if (Busy(state)) status |= kStatusBusy;
    header[kSubUnitAt] = 0;  // the stand-in serves one drive
    Put16(header, kStatusAt, status);
    // The copied pointer keeps the output alive after the lock is released, even if SetAudioOutput
    // replaces it meanwhile.
    output = state.output;
  }
  if (!output) return;
  if (action.stop || action.start) output->Stop();
  if (action.start) output->Start(ReadFrames, action.first, action.count);
}

void Multiplex(RealModeCallBlock& call) {
  DriverState& state = State();
  switch (LOWORD(call.eax)) {
    case kDriveCheck: {
      std::lock_guard lock(state.mutex);
      EnsureConfigured(state);
      // Only the low words are answers: one drive in BX and its index in CX. The upper halves of
      // the registers keep the caller's values.
      call.ebx = (call.ebx & 0xFFFF0000) | 1;
      call.ecx = (call.ecx & 0xFFFF0000) | static_cast<WORD>(state.letter);
      return;
    }
    case kDeviceRequest: {
      // The letter is copied in a block of its own, so the lock is free again before
      // SendDeviceRequest takes it.
      int letter;
      {
        std::lock_guard lock(state.mutex);
        letter = state.letter;
      }
      if (LOWORD(call.ecx) != letter) {
        call.eax = (call.eax & 0xFFFF0000) | kInvalidDrive;
        call.flags |= kCarry;
        return;
      }
      // A clear carry says only that the request reached the drive. Whether it succeeded stands in
      // the status word of its header.
      call.flags &= ~kCarry;
      SendDeviceRequest(call.es, LOWORD(call.ebx));
      return;
    }
    default:
      return;  // other multiplex functions are not ours
  }
}

// The stand-in hooks its interrupt when the layer loads, as the DOS
// extension hooks it at boot.
[[maybe_unused]] const bool installed = (InstallDriver(), true);

}  // namespace

// A local static is built on first use, so the state is ready even when a static initializer
// elsewhere asks for it first.
DriverState& State() {
  static DriverState state;
  return state;
}

void InstallDriver() { dpmi::HookInterrupt(kMultiplexInterrupt, Multiplex); }

// A negative index withdraws the choice: `letterSet` becomes false, while `letter` keeps its last
// value.
void SetDriveLetter(int index) {
  std::lock_guard lock(State().mutex);
  State().letterSet = index >= 0;
  if (index >= 0) State().letter = index;
}

// Gives the letter as it stands and does not run EnsureConfigured.
int DriveLetter() {
  std::lock_guard lock(State().mutex);
  return State().letter;
}

// The old output is stopped after the lock is released, since its thread may be waiting for that
// lock in ReadFrames. With a null output, requests are still answered and only the simulated head
// moves.
std::shared_ptr<AudioOutput> SetAudioOutput(std::shared_ptr<AudioOutput> output) {
  std::shared_ptr<AudioOutput> previous;
  {
    std::lock_guard lock(State().mutex);
    previous = State().output;
    State().output = std::move(output);
  }
  if (previous) previous->Stop();
  return previous;
}

// Returns the clock that was set before, so a caller can put it back. An empty one returns Now to
// the steady clock.
Clock SetClock(Clock clock) {
  std::lock_guard lock(State().mutex);
  std::swap(State().clock, clock);
  return clock;
}

// Returns the previous observer; an empty one ends the observing.
RequestObserver SetRequestObserver(RequestObserver observer) {
  std::lock_guard lock(State().mutex);
  std::swap(State().observer, observer);
  return observer;
}

}  // namespace platform::mscdex
