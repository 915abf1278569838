// The pieces of DIB decoding that icon and cursor images share with
// bitmaps: their header is a DIB header, their colour image DIB rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/resources.h"

namespace platform::rc {

struct DibHeader {
  int width = 0;
  int height = 0;  // positive; `topDown` keeps the order
  bool topDown = false;
  int bitCount = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  size_t bitsOffset = 0;          // from the start of the header
};

std::optional<DibHeader> ReadDibHeader(std::span<const uint8_t> dib);
// The first `rows` rows of the image (in display order) from `bits`.
std::optional<DibImage> DecodeRows(const DibHeader& header, std::span<const uint8_t> bits, int rows);
size_t DibStride(int width, int bitCount);

}  // namespace platform::rc
