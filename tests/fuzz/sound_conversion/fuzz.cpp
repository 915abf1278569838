// The audio-conversion service: any file is either refused with a reason
// naming it, or converted into a PCM WAVE file whose header agrees with its
// data (the pad byte after odd data included); a long one is stopped after
// two million frames. No temporary is ever left behind.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_support.h"
#include "platform/acm.h"

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = morvelo::fuzz::WriteInput("IN.SND", data, size);
  const std::string out = morvelo::fuzz::Root() + "/OUT.WAV";
  std::string error;
  const auto format = platform::acm::QuerySoundFile(in, &error);
  if (!format && error.find(in) == std::string::npos) __builtin_trap();
  // Low rates keep each run short; both widths and both channel counts.
  const platform::acm::PcmWaveTarget target{size % 2 ? 8 : 16, size % 3 ? 1 : 2, 8000, true};
  const auto result = platform::acm::ConvertToPcmWave(in, out, target,
                                                      [](uint64_t done, uint64_t) { return done < 2'000'000; });
  // Converted, stopped or failed: no temporary is left beside the target.
  for (const auto& entry : std::filesystem::directory_iterator(morvelo::fuzz::Root()))
    if (entry.path().filename().string().rfind(".OUT.WAV.", 0) == 0) __builtin_trap();
  if (result.status != platform::acm::ConvertStatus::Converted) return 0;
  std::ifstream file(out, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) __builtin_trap();
  const uint32_t dataBytes = Le32(bytes, 40);
  if (bytes.size() != 44 + dataBytes + (dataBytes & 1) || Le32(bytes, 4) != bytes.size() - 8) __builtin_trap();
  if (dataBytes != result.framesWritten * static_cast<uint64_t>(target.channels * target.bits / 8)) __builtin_trap();
  return 0;
}
