#include "cd_checksums.h"

#include <zlib.h>

namespace cli {

namespace {

constexpr uint64_t kSkippedPairs = 5 * 588;

}  // namespace

CopyChecksums::CopyChecksums(uint64_t pairs, bool firstTrack, bool lastTrack)
    : crc_(static_cast<uint32_t>(crc32(0, Z_NULL, 0))),
      from_(firstTrack ? kSkippedPairs : 1),
      to_(lastTrack ? (pairs > kSkippedPairs ? pairs - kSkippedPairs : 0) : pairs) {}

void CopyChecksums::Add(std::span<const uint8_t> bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = std::min<size_t>(bytes.size() - at, 1u << 30);
    crc_ = static_cast<uint32_t>(crc32(crc_, bytes.data() + at, static_cast<uInt>(n)));
    at += n;
  }
  size_t at = 0;
  while (partialBytes_ > 0 && partialBytes_ < 4 && at < bytes.size()) partial_[partialBytes_++] = bytes[at++];
  if (partialBytes_ == 4) {
    AddPair(partial_[0] | partial_[1] << 8 | partial_[2] << 16 | static_cast<uint32_t>(partial_[3]) << 24);
    partialBytes_ = 0;
  }
  for (; at + 4 <= bytes.size(); at += 4)
    AddPair(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24);
  while (at < bytes.size()) partial_[partialBytes_++] = bytes[at++];
}

// Each pair is one 32-bit word, left sample in the low half, weighed by
// its position: v1 sums the products modulo 2^32, v2 adds both halves of
// each 64-bit product.
void CopyChecksums::AddPair(uint32_t pair) {
  if (position_ >= from_ && position_ <= to_) {
    const auto weight = static_cast<uint32_t>(position_);
    v1_ += weight * pair;
    const uint64_t product = static_cast<uint64_t>(weight) * pair;
    v2_ += static_cast<uint32_t>(product) + static_cast<uint32_t>(product >> 32);
  }
  ++position_;
}

}  // namespace cli
