#include "trakdisc/dejitter.h"

#include <algorithm>
#include <cstring>

namespace trakdisc {
namespace {

constexpr int kLastShift = kFrameBytes - 4;  // 587 sample pairs

bool Same(const BYTE* a, const BYTE* b, size_t length) { return std::memcmp(a, b, length) == 0; }

}  // namespace

LONG FindOverlapOffset(std::span<const BYTE> buffer, std::span<const BYTE, kOverlapBytes> reference) {
  const size_t size = buffer.size();
  if (size < static_cast<size_t>(kProbeBytes)) return DEJITTER_NOT_FOUND;
  const BYTE* ref = reference.data();
  const BYTE* buf = buffer.data();

  // Read started early: the reference lies d bytes into the buffer.
  for (int d = 0; d <= kLastShift && d + kProbeBytes <= static_cast<int>(size); d += 4) {
    if (!Same(buf + d, ref, kProbeBytes)) continue;
    const size_t overlap = std::min<size_t>(kOverlapBytes, size - d);
    if (Same(buf + d + kProbeBytes, ref + kProbeBytes, overlap - kProbeBytes)) return d;
  }
  // Read started late: the buffer begins d bytes into the reference.
  for (int d = 0; d <= kLastShift; d += 4) {
    if (!Same(buf, ref + d, kProbeBytes)) continue;
    const size_t overlap = std::min<size_t>(kOverlapBytes - d, size);
    if (Same(buf + kProbeBytes, ref + d + kProbeBytes, overlap - kProbeBytes)) return -d;
  }
  return DEJITTER_NOT_FOUND;
}

}  // namespace trakdisc
