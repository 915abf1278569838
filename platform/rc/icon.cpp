// Icon and cursor resources: a group (RT_GROUP_ICON, RT_GROUP_CURSOR) lists
// the images of one icon by size and colour depth; each image (RT_ICON,
// RT_CURSOR) is a DIB of twice its height, the colour rows followed by the
// one-bit AND mask. A cursor image starts with its hot spot.
#include <algorithm>
#include <cstdlib>

#include "byte_reader.h"
#include "dib_decode.h"
#include "platform/resources.h"

namespace platform::rc {
namespace {

struct GroupEntry {
  int width;
  int bitCount;
  WORD id;
};

// The weights add up to 100, so the threshold is mid-grey times 100: 0x808080 gives 12800 and
// counts as bright, 0x7F7F7F gives 12700 and does not.
bool Bright(uint32_t color) {
  const uint32_t red = color >> 16 & 0xFF, green = color >> 8 & 0xFF, blue = color & 0xFF;
  return red * 30 + green * 59 + blue * 11 >= 128 * 100;
}

// Returns an empty list for a truncated group or one of the wrong type, which LoadIconImage treats
// like a group that was not found.
std::vector<GroupEntry> ReadGroup(std::span<const uint8_t> bytes, bool cursor) {
  ByteReader reader(bytes);
  reader.Word();
  const WORD type = reader.Word();
  const WORD count = reader.Word();
  std::vector<GroupEntry> entries;
  if (reader.failed || type != (cursor ? 2 : 1)) return entries;
  for (WORD i = 0; i < count; ++i) {
    GroupEntry entry{};
    if (cursor) {
      entry.width = reader.Word();
      reader.Word();
      reader.Word();
      entry.bitCount = reader.Word();
    } else {
      entry.width = reader.Byte();
      // A byte cannot hold 256, so a stored width of 0 stands for it.
      if (entry.width == 0) entry.width = 256;
      const int colors = reader.Byte();
      reader.Take(4);
      entry.bitCount = reader.Word();
      if (entry.bitCount == 0) entry.bitCount = colors == 2 ? 1 : colors == 16 ? 4 : 8;
    }
    reader.Dword();
    entry.id = reader.Word();
    // One truncated entry discards those already read, so a damaged group is never used in part.
    if (reader.failed) return {};
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace

// Turns one image into top-down colours and byte-packed masks. The colour rows go through
// DecodeRows; the AND mask is unpacked here.
std::optional<IconImage> ParseIconImage(std::span<const uint8_t> bytes, bool cursor) {
  IconImage icon;
  if (cursor) {
    ByteReader hotSpot(bytes);
    icon.hotX = hotSpot.Short();
    icon.hotY = hotSpot.Short();
    if (hotSpot.failed) return std::nullopt;
    // The hot spot is two 16-bit words. It must be cut off first, because bitsOffset counts from
    // the start of the DIB header.
    bytes = bytes.subspan(4);
  }
  auto header = ReadDibHeader(bytes);
  if (!header || header->height % 2 != 0 || header->topDown) return std::nullopt;
  const int height = header->height / 2;
  // The header counts both images: the colour rows come first, then the
  // mask rows, each bottom-up.
  header->height = height;
  const auto bits = bytes.subspan(header->bitsOffset);
  const size_t andOffset = DibStride(header->width, header->bitCount) * static_cast<size_t>(height);
  const size_t andStride = DibStride(header->width, 1);
  // Covers colour and mask rows together, so the copy loop below needs no bounds check of its own.
  if (bits.size() < andOffset + andStride * static_cast<size_t>(height)) return std::nullopt;
  const auto colors = DecodeRows(*header, bits, height);
  if (!colors) return std::nullopt;

  icon.width = header->width;
  icon.height = height;
  icon.bitCount = header->bitCount;
  // Rows here are padded to bytes, not to 32 bits as in the DIB: at width 20 the stride is 3,
  // while andStride is 4.
  icon.stride = (icon.width + 7) / 8;
  icon.colors = colors->pixels;
  icon.andMask.assign(static_cast<size_t>(icon.stride) * static_cast<size_t>(height), 0);
  if (icon.bitCount == 1) icon.xorMask.assign(icon.andMask.size(), 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = bits.data() + andOffset + andStride * static_cast<size_t>(height - 1 - y);
    uint8_t* andRow = icon.andMask.data() + static_cast<size_t>(y) * static_cast<size_t>(icon.stride);
    std::copy_n(source, icon.stride, andRow);
    // Clears the padding bits right of the image. At width 20 four bits of the last byte are used,
    // so it is masked with 0xF0.
    if (icon.width % 8) andRow[icon.stride - 1] &= static_cast<uint8_t>(0xFF << (8 - icon.width % 8));
    // Only one-bit images get an XOR mask. It is built from the decoded colours, not the raw bits,
    // so a palette with white first still comes out right.
    if (icon.bitCount != 1) continue;
    uint8_t* xorRow = icon.xorMask.data() + static_cast<size_t>(y) * static_cast<size_t>(icon.stride);
    for (int x = 0; x < icon.width; ++x)
      if (Bright(icon.colors[static_cast<size_t>(y) * static_cast<size_t>(icon.width) + static_cast<size_t>(x)]))
        xorRow[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  return icon;
}

// Picks the entry nearest in width, and the deeper one on a tie: for size 32, widths 16 and 48 are
// both 16 away, so bitCount decides. If that is equal too, the earlier entry stays. A missing
// image resource yields empty bytes, which ParseIconImage refuses.
std::optional<IconImage> LoadIconImage(HINSTANCE instance, LPCSTR name, bool cursor, int size) {
  const auto group = FindResourceData(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
  const auto entries = ReadGroup(group, cursor);
  const GroupEntry* best = nullptr;
  for (const GroupEntry& entry : entries) {
    if (!best) {
      best = &entry;
      continue;
    }
    const int distance = std::abs(entry.width - size), bestDistance = std::abs(best->width - size);
    if (distance < bestDistance || (distance == bestDistance && entry.bitCount > best->bitCount)) best = &entry;
  }
  if (!best) return std::nullopt;
  return ParseIconImage(FindResourceData(instance, MAKEINTRESOURCE(best->id), cursor ? RT_CURSOR : RT_ICON), cursor);
}

}  // namespace platform::rc
