// The interface every drive backend of the CD driver stand-in implements,
// and the disc model they share. Sectors are HSG numbers (LSN: sector 0 is
// two seconds into the disc); frames are 2352 raw bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/mscdex.h"
#include "platform/mscdex_request.h"

namespace platform::mscdex {

// Error codes of a device request's status word.
enum class DeviceError : int {
  None = -1,
  WriteProtect = 0,
  UnknownUnit = 1,
  NotReady = 2,
  UnknownCommand = 3,
  Crc = 4,
  BadLength = 5,
  Seek = 6,
  UnknownMedia = 7,
  SectorNotFound = 8,
  ReadFault = 11,
  GeneralFailure = 12,
  InvalidDiskChange = 15,
};

struct Track {
  int number;
  int32_t start;  // HSG
  BYTE control;   // control nibble in the high half, ADR 1 in the low
  bool audio;
};

struct Disc {
  int first = 0;
  int last = 0;
  std::vector<Track> tracks;
  int32_t leadOut = 0;  // HSG sector of the lead-out: the first sector not on the disc
  const Track* Find(int number) const;
  const Track* At(int32_t sector) const;
};

enum class AudioControl { Done, Failed, Unsupported };

class DriveBackend {
 public:
  virtual ~DriveBackend() = default;
  virtual std::string Describe() const = 0;
  // The table of contents, or NotReady without a disc.
  virtual DeviceError ReadDisc(Disc& disc) = 0;
  // Raw frames from `sector`. The stand-in guarantees -150 <= sector <
  // lead-out; frames outside the disc (the pregap before sector 0, past
  // the lead-out) come back as digital silence.
  virtual DeviceError ReadRaw(int32_t sector, std::span<BYTE> out) = 0;
  // 2048-byte user data of data sectors.
  virtual DeviceError ReadCooked(int32_t sector, std::span<BYTE> out) = 0;
  // True once after the disc was changed; the stand-in answers that
  // request with "invalid disk change".
  virtual bool TakeMediaChange() { return false; }
  // Audio control by the drive itself; Unsupported makes the stand-in play
  // through its simulated head and the audio output instead.
  virtual AudioControl Play(int32_t, int32_t) { return AudioControl::Unsupported; }
  virtual AudioControl Stop() { return AudioControl::Unsupported; }
  virtual std::optional<int32_t> HeadPosition() { return std::nullopt; }
  // Whether the drive's own play is still running, when it can tell.
  virtual std::optional<bool> AudioPlaying() { return std::nullopt; }
};

// Fills `out` with frames from `sector`, reading through `read` only the
// part that lies on the disc [0, leadOut) and zeroing the rest.
template <typename Read>
DeviceError ReadWithinDisc(int32_t sector, std::span<BYTE> out, int32_t leadOut, Read read) {
  const int32_t count = static_cast<int32_t>(out.size() / kFrameBytes);
  const int32_t skipped = std::clamp<int32_t>(-sector, 0, count);
  const int32_t first = sector + skipped;
  const int32_t frames = std::clamp<int32_t>(leadOut - first, 0, count - skipped);
  const size_t before = static_cast<size_t>(skipped) * kFrameBytes;
  const size_t inside = static_cast<size_t>(frames) * kFrameBytes;
  std::fill(out.begin(), out.begin() + before, BYTE{0});
  std::fill(out.begin() + before + inside, out.end(), BYTE{0});
  if (inside == 0) return DeviceError::None;
  return read(first, out.subspan(before, inside));
}

std::unique_ptr<DriveBackend> OpenLibcdio(const std::string& source, std::string& error);
std::unique_ptr<DriveBackend> OpenSimulated(std::unique_ptr<DriveBackend> disc, const FaultModel& faults);
std::unique_ptr<DriveBackend> OpenNone();
// The first drive libcdio finds, if any.
std::optional<std::string> FindRealDrive();

}  // namespace platform::mscdex
