// No drive, or a drive without a disc.
#include "backend.h"

namespace platform::mscdex {
namespace {

class NoDisc final : public DriveBackend {
 public:
  std::string Describe() const override { return "no disc"; }
  DeviceError ReadDisc(Disc&) override { return DeviceError::NotReady; }
  DeviceError ReadRaw(int32_t, std::span<BYTE>) override { return DeviceError::NotReady; }
  DeviceError ReadCooked(int32_t, std::span<BYTE>) override { return DeviceError::NotReady; }
};

}  // namespace

std::unique_ptr<DriveBackend> OpenNone() { return std::make_unique<NoDisc>(); }

}  // namespace platform::mscdex
