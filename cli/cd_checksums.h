// The checksums rippers print for a copy of CD audio: the CRC-32 of the
// PCM data (the "copy CRC" of the best-known Windows ripper), and the two
// AccurateRip checksums of a track, whose database holds those of other
// people's copies of the same pressing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace cli {

// Whether the CRC comes from ISA-L (true, the default when it loads) or from
// zlib; false when ISA-L was asked for and could not be loaded.
bool UseFastCrc(bool fast);

class CopyChecksums {
 public:
  // `pairs`: the track's length in stereo sample pairs. AccurateRip leaves
  // out the first five frames but one sample of a disc's first track and
  // the last five frames of its last track, which drives cannot all read.
  CopyChecksums(uint64_t pairs, bool firstTrack, bool lastTrack);

  // The next bytes of the PCM data (16-bit stereo little-endian for the
  // AccurateRip sums; the CRC takes any format).
  void Add(std::span<const uint8_t> bytes);

  uint32_t Crc32() const { return crc_; }
  uint32_t AccurateRipV1() const { return v1_; }
  uint32_t AccurateRipV2() const { return v2_; }

 private:
  void AddToSums(std::span<const uint8_t> bytes);
  void AddPairs(const uint8_t* pairs, uint64_t count);

  uint32_t crc_;
  uint32_t v1_ = 0, v2_ = 0;
  uint64_t position_ = 1;  // of the next pair, counted from 1
  uint64_t from_, to_;     // the pairs counted, both ends included
  uint8_t partial_[4] = {};
  size_t partialBytes_ = 0;
};

}  // namespace cli
