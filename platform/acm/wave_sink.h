// Writes float samples as a PCM WAVE file: 8-bit unsigned (with triangular
// dither when asked) or 16-bit signed little-endian, the canonical 44-byte
// header, and the pad byte after an odd-length data chunk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/replace_file.h"

namespace platform::acm {

class WaveSink {
 public:
  WaveSink(int bits, int channels, long rate, bool dither);
  // Opens the temporary beside `target`; false with the reason.
  bool Open(const std::string& target, std::string& error);
  // Interleaved samples in [-1, 1]; false with the reason when the write
  // fails or the sound outgrows a WAVE file.
  bool Put(const float* samples, size_t count, std::string& error);
  // Completes the file and puts it in place; false with the reason.
  bool Finish(std::string& error);
  uint64_t Frames() const { return dataBytes_ / static_cast<uint64_t>(bytesPerFrame_); }

 private:
  std::array<uint8_t, 44> Header() const;
  float Dither();
  // Writes what the buffer holds; false with the reason.
  bool Drain(std::string& error);

  int bits_, channels_, bytesPerFrame_;
  long rate_;
  bool dither_;
  uint32_t noise_ = 0x9E3779B9u;  // a fixed seed: the same input gives the same file
  platform::FileReplacement file_;
  std::vector<uint8_t> bytes_;  // samples not yet written, up to a megabyte
  uint64_t dataBytes_ = 0;
};

}  // namespace platform::acm
