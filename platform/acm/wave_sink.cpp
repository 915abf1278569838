/*
 * Turns float samples into PCM bytes, gathers them in a buffer and writes them to a replacement
 * file that takes the target's place at the end. The order is Open once, Put for each block, then
 * Finish. The buffer starts with 44 zero bytes that hold the header's place, while the data count
 * covers sample bytes alone; the limit, the pad byte, the header's lengths and the frame count all
 * come from it.
 */
#include "wave_sink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <span>

#include <unistd.h>

namespace platform::acm {

namespace {

// The programs read data lengths as signed 32-bit numbers.
constexpr uint64_t kLargestData = 0x7FFFFFFFu - 44 - 1;
// Samples are written in blocks of about a megabyte.
constexpr size_t kBufferBytes = 1 << 20;

// Little-endian, at `at` in the header.
void PutLe(std::array<uint8_t, 44>& header, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) header[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

WaveSink::WaveSink(int bits, int channels, long rate, bool dither)
    : bits_(bits), channels_(channels), bytesPerFrame_(bits / 8 * channels), rate_(rate), dither_(dither && bits == 8) {}

std::array<uint8_t, 44> WaveSink::Header() const {
  const uint32_t data = static_cast<uint32_t>(dataBytes_);
  std::array<uint8_t, 44> header{};
  std::memcpy(&header[0], "RIFF", 4);
  // The RIFF length leaves out its own first 8 bytes and includes the pad: 5 data bytes give 36 +
  // 5 + 1 = 42, while the data chunk's length stays 5.
  PutLe(header, 4, 36 + data + (data & 1), 4);
  std::memcpy(&header[8], "WAVEfmt ", 8);
  PutLe(header, 16, 16, 4);
  PutLe(header, 20, 1, 2);  // integer PCM
  PutLe(header, 22, static_cast<uint32_t>(channels_), 2);
  PutLe(header, 24, static_cast<uint32_t>(rate_), 4);
  PutLe(header, 28, static_cast<uint32_t>(rate_ * bytesPerFrame_), 4);
  PutLe(header, 32, static_cast<uint32_t>(bytesPerFrame_), 2);
  PutLe(header, 34, static_cast<uint32_t>(bits_), 2);
  std::memcpy(&header[36], "data", 4);
  PutLe(header, 40, data, 4);
  return header;
}

bool WaveSink::Open(const std::string& target, std::string& error) {
  file_ = platform::FileReplacement(target);
  if (!file_.IsOpen()) {
    error = std::strerror(file_.Error());
    return false;
  }
  // The header is written last, when the length is known.
  bytes_.assign(44, 0);
  bytes_.reserve(kBufferBytes);
  return true;
}

bool WaveSink::Drain(std::string& error) {
  if (!file_.Write(std::span<const char>(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()))) {
    error = std::strerror(file_.Error());
    return false;
  }
  bytes_.clear();
  return true;
}

// Triangular noise of one step peak: the sum of two uniform values.
float WaveSink::Dither() {
  // A xorshift generator: from a seed other than zero it never reaches zero, where it would stick.
  // Each value is scaled to 0 to 1, so the sum of two less 1 lies between -1 and 1.
  auto next = [this] {
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_) * (1.0f / 4294967296.0f);
  };
  return next() + next() - 1.0f;
}

bool WaveSink::Put(const float* samples, size_t count, std::string& error) {
  if (count == 0) return true;
  const size_t size = count * static_cast<size_t>(bits_ / 8);
  // Checked before anything is buffered or counted. The limit leaves room for the header and a pad
  // byte within a signed 32-bit file size.
  if (dataBytes_ + size > kLargestData) {
    error = "the converted sound would be larger than a WAVE file can hold (2 GB)";
    return false;
  }
  const size_t at = bytes_.size();
  bytes_.resize(at + size);
  uint8_t* out = bytes_.data() + at;
  if (bits_ == 8) {
    for (size_t i = 0; i < count; ++i) {
      // NaN and infinities become silence, since lrint has no defined result for them.
      const float x = std::isfinite(samples[i]) ? samples[i] : 0.0f;
      // Silence sits at 128: without dither, 0.5 gives 192, -1 gives 0, and 1 gives 256, which the
      // clamp brings to 255.
      const float level = x * 128.0f + 128.0f + (dither_ ? Dither() : 0.0f);
      out[i] = static_cast<uint8_t>(std::clamp(std::lrint(level), 0L, 255L));
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      const float x = std::isfinite(samples[i]) ? samples[i] : 0.0f;
      // Full scale 1.0 gives 32768, one more than 16 bits hold, and is clamped to 32767. The cast
      // keeps the two's complement bits, so -1.0 is stored as 0x8000, low byte first.
      const auto v = static_cast<uint16_t>(std::clamp(std::lrint(x * 32768.0f), -32768L, 32767L));
      out[2 * i] = static_cast<uint8_t>(v & 0xFF);
      out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
  dataBytes_ += size;
  return bytes_.size() < kBufferBytes || Drain(error);
}

bool WaveSink::Finish(std::string& error) {
  if (dataBytes_ % 2) bytes_.push_back(0);  // the pad byte after odd data
  if (!Drain(error)) return false;
  const auto header = Header();
  // pwrite at offset 0 overwrites the 44 placeholder bytes, which the Drain above has sent on even
  // for a sound too short to fill the buffer. It must come before Commit, so that the file carries
  // its lengths when it takes the target's place.
  if (::pwrite(file_.Descriptor(), header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) {
    error = std::strerror(errno);
    file_.Abandon();
    return false;
  }
  if (!file_.Commit()) {
    error = std::strerror(file_.Error() ? file_.Error() : EIO);
    return false;
  }
  return true;
}

}  // namespace platform::acm
