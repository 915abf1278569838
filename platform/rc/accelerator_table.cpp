// Accelerator tables in the 16-bit layout: five bytes an entry (flags, key
// word, command word), the last entry flagged 0x80.
#include "byte_reader.h"
#include "platform/resources.h"

namespace platform::rc {

std::optional<std::vector<Accelerator>> ParseAcceleratorTable(std::span<const uint8_t> bytes) {
  ByteReader reader(bytes);
  std::vector<Accelerator> table;
  while (!reader.AtEnd()) {
    Accelerator entry;
    const BYTE flags = reader.Byte();
    entry.flags = static_cast<BYTE>(flags & ~kAccelLast);
    entry.key = reader.Word();
    entry.command = reader.Word();
    if (reader.failed) return std::nullopt;
    table.push_back(entry);
    if (flags & kAccelLast) return table;
  }
  // A table that never says it ended is cut short.
  return std::nullopt;
}

}  // namespace platform::rc
