// The compressed-file format of the distribution disks: a 14-byte header,
// then groups of eight items, each group led by a flag byte read from its
// low bit up (1: a literal byte, 0: a two-byte reference into a 4096-byte
// ring that starts filled with blanks, write position 4096 - 16). A
// reference is the ring position in 12 bits (low byte, then the high
// nibble of the second byte) and a length of 3 to 18 in its low nibble.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/lzexpand.h"

namespace platform::lz {
namespace {

constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kRing = 4096;
constexpr size_t kRingMask = kRing - 1;
constexpr size_t kStart = kRing - 16;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
// A reference reads its first byte before the ring slot is written again.
constexpr size_t kMaxDistance = kRing - 1;
// Enough candidates for a good ratio on programs; compressing the
// distribution stays a fraction of a second per megabyte.
constexpr int kChainLimit = 256;
constexpr size_t kHashSize = 1 << 14;

uint32_t Hash(const uint8_t* p) { return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & (kHashSize - 1); }

}  // namespace

bool IsCompressed(std::span<const uint8_t> file) {
  return file.size() >= sizeof kMagic && std::memcmp(file.data(), kMagic, sizeof kMagic) == 0;
}

std::vector<uint8_t> Compress(std::span<const uint8_t> data, char lastChar) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  out.push_back('A');
  out.push_back(static_cast<uint8_t>(lastChar));
  const uint32_t length = static_cast<uint32_t>(data.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(length >> shift));

  std::vector<int64_t> head(kHashSize, -1);
  std::vector<int64_t> previous(kRing, -1);
  auto insert = [&](size_t at) {
    if (at + kMinMatch > data.size()) return;
    const uint32_t h = Hash(&data[at]);
    previous[at & kRingMask] = head[h];
    head[h] = static_cast<int64_t>(at);
  };

  size_t flagAt = 0;
  int items = 8;
  size_t i = 0;
  while (i < data.size()) {
    if (items == 8) {
      flagAt = out.size();
      out.push_back(0);
      items = 0;
    }
    size_t bestLength = 0;
    size_t bestFrom = 0;
    if (i + kMinMatch <= data.size()) {
      const size_t limit = std::min(kMaxMatch, data.size() - i);
      int64_t candidate = head[Hash(&data[i])];
      for (int n = 0; candidate >= 0 && n < kChainLimit; ++n) {
        const size_t from = static_cast<size_t>(candidate);
        if (i - from > kMaxDistance) break;
        size_t k = 0;
        while (k < limit && data[from + k] == data[i + k]) ++k;
        if (k > bestLength) {
          bestLength = k;
          bestFrom = from;
          if (k == limit) break;
        }
        const int64_t next = previous[from & kRingMask];
        if (next >= candidate) break;  // the slot was reused by a later position
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      const size_t ringPosition = (kStart + bestFrom) & kRingMask;
      out.push_back(static_cast<uint8_t>(ringPosition & 0xFF));
      out.push_back(static_cast<uint8_t>(((ringPosition >> 4) & 0xF0) | (bestLength - kMinMatch)));
      for (size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      out[flagAt] |= static_cast<uint8_t>(1u << items);
      out.push_back(data[i]);
      insert(i);
      ++i;
    }
    ++items;
  }
  return out;
}

std::optional<std::vector<uint8_t>> Expand(std::span<const uint8_t> file, int* error) {
  auto fail = [error](int code) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = code;
    return std::nullopt;
  };
  if (error) *error = 0;
  if (!IsCompressed(file)) return std::vector<uint8_t>(file.begin(), file.end());
  if (file.size() < kHeaderSize) return fail(LZERROR_READ);
  if (file[8] != 'A') return fail(LZERROR_UNKNOWNALG);
  const uint32_t length = file[10] | (file[11] << 8) | (file[12] << 16) | (static_cast<uint32_t>(file[13]) << 24);

  std::vector<uint8_t> out;
  // Every input byte yields at most 18 / 2 output bytes, so a lying
  // header cannot make this reserve more than the file could give.
  out.reserve(std::min<size_t>(length, (file.size() - kHeaderSize) * 9 + 16));
  std::array<uint8_t, kRing> ring;
  ring.fill(' ');
  size_t position = kStart;
  size_t in = kHeaderSize;
  while (out.size() < length) {
    if (in >= file.size()) return fail(LZERROR_READ);
    const uint8_t flags = file[in++];
    for (int bit = 0; bit < 8 && out.size() < length; ++bit) {
      if (flags & (1u << bit)) {
        if (in >= file.size()) return fail(LZERROR_READ);
        const uint8_t c = file[in++];
        out.push_back(c);
        ring[position] = c;
        position = (position + 1) & kRingMask;
      } else {
        if (in + 2 > file.size()) return fail(LZERROR_READ);
        const size_t from = file[in] | ((file[in + 1] & 0xF0) << 4);
        const size_t count = (file[in + 1] & 0x0F) + kMinMatch;
        in += 2;
        for (size_t k = 0; k < count && out.size() < length; ++k) {
          const uint8_t c = ring[(from + k) & kRingMask];
          out.push_back(c);
          ring[position] = c;
          position = (position + 1) & kRingMask;
        }
      }
    }
  }
  return out;
}

}  // namespace platform::lz
