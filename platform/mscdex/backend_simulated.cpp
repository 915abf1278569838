// A disc image read through a fault model: reads that start some sample
// pairs early or late (as drives without accurate streaming do), read
// errors at chosen sectors, a drive that is not ready, a changed disc.
// Every random choice comes from one generator seeded by the model, so a
// run is the same for the same seed and the same requests.
#include <algorithm>
#include <random>

#include "backend.h"

namespace platform::mscdex {
namespace {

constexpr int32_t kPairBytes = 4;

class SimulatedDrive final : public DriveBackend {
 public:
  SimulatedDrive(std::unique_ptr<DriveBackend> disc, FaultModel faults)
      : disc_(std::move(disc)), faults_(std::move(faults)), random_(faults_.seed) {
    Disc held;
    if (disc_->ReadDisc(held) == DeviceError::None) leadOut_ = held.leadOut;
  }

  std::string Describe() const override { return "simulated drive on " + disc_->Describe(); }

  DeviceError ReadDisc(Disc& disc) override {
    if (faults_.notReady) return DeviceError::NotReady;
    const DeviceError error = disc_->ReadDisc(disc);
    if (error == DeviceError::None) leadOut_ = disc.leadOut;
    return error;
  }

  bool TakeMediaChange() override {
    if (faults_.changeAfterRequests < 0) return false;
    if (requests_++ != faults_.changeAfterRequests) return false;
    return true;
  }

  DeviceError ReadRaw(int32_t sector, std::span<BYTE> out) override {
    if (faults_.notReady) return DeviceError::NotReady;
    const int32_t count = static_cast<int32_t>(out.size() / kFrameBytes);
    for (ReadErrorAt& bad : faults_.readErrors) {
      if (bad.sector < sector || bad.sector >= sector + count || bad.times == 0) continue;
      if (bad.times > 0) --bad.times;
      return DeviceError::ReadFault;
    }
    int32_t shift = 0;
    if (faults_.jitterPairs > 0) {
      std::uniform_int_distribution<int32_t> pairs(-faults_.jitterPairs, faults_.jitterPairs);
      shift = pairs(random_) * kPairBytes;
    }
    return ReadShifted(static_cast<int64_t>(sector) * kFrameBytes + shift, out);
  }

  DeviceError ReadCooked(int32_t sector, std::span<BYTE> out) override {
    if (faults_.notReady) return DeviceError::NotReady;
    return disc_->ReadCooked(sector, out);
  }

 private:
  // The bytes of the disc's audio stream from byte `at` (sector 0 at byte
  // 0); outside the disc they are silence.
  DeviceError ReadShifted(int64_t at, std::span<BYTE> out) {
    const int64_t firstFrame = at >= 0 ? at / kFrameBytes : -((-at + kFrameBytes - 1) / kFrameBytes);
    const int64_t lastFrame = (at + static_cast<int64_t>(out.size()) + kFrameBytes - 1) / kFrameBytes;
    const int64_t from = std::max<int64_t>(firstFrame, 0);
    const int64_t to = std::min<int64_t>(lastFrame, leadOut_);
    std::fill(out.begin(), out.end(), BYTE{0});
    if (from >= to) return DeviceError::None;
    window_.resize(static_cast<size_t>(to - from) * kFrameBytes);
    const DeviceError error = disc_->ReadRaw(static_cast<int32_t>(from), window_);
    if (error != DeviceError::None) return error;
    const int64_t windowStart = from * kFrameBytes;
    const int64_t copyFrom = std::max(at, windowStart);
    const int64_t copyTo = std::min(at + static_cast<int64_t>(out.size()), windowStart + static_cast<int64_t>(window_.size()));
    if (copyFrom < copyTo)
      std::copy(window_.begin() + (copyFrom - windowStart), window_.begin() + (copyTo - windowStart),
                out.begin() + (copyFrom - at));
    return DeviceError::None;
  }

  std::unique_ptr<DriveBackend> disc_;
  FaultModel faults_;
  std::mt19937 random_;
  int requests_ = 0;
  int32_t leadOut_ = 0;
  std::vector<BYTE> window_;
};

}  // namespace

std::unique_ptr<DriveBackend> OpenSimulated(std::unique_ptr<DriveBackend> disc, const FaultModel& faults) {
  return std::make_unique<SimulatedDrive>(std::move(disc), faults);
}

}  // namespace platform::mscdex
