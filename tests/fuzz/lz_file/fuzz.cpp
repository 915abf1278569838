// Compressed distribution files: any bytes expand or give an error code,
// never more than the header's length; what expands compresses and
// expands back to the same bytes.
#include <cstdint>
#include <span>

#include "platform/lzexpand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  int error = 0;
  const auto expanded = platform::lz::Expand(file, &error);
  if (!expanded) {
    if (error >= 0) __builtin_trap();
    return 0;
  }
  if (platform::lz::IsCompressed(file)) {
    const uint32_t length = data[10] | (data[11] << 8) | (data[12] << 16) | (static_cast<uint32_t>(data[13]) << 24);
    if (expanded->size() != length) __builtin_trap();
  }
  const auto again = platform::lz::Expand(platform::lz::Compress(*expanded));
  if (!again || *again != *expanded) __builtin_trap();
  return 0;
}
