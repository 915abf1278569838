// Little-endian reads over compiled resource bytes. Reading past the end
// sets `failed` and yields zeros, so a parser checks once at the end
// instead of after every field.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::rc {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t Byte() {
    if (at_ >= bytes_.size()) {
      failed = true;
      return 0;
    }
    return bytes_[at_++];
  }
  uint16_t Word() {
    const uint16_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
  uint32_t Dword() {
    const uint32_t low = Word();
    return low | (static_cast<uint32_t>(Word()) << 16);
  }
  int16_t Short() { return static_cast<int16_t>(Word()); }
  // A zero-terminated string; a missing terminator fails.
  std::string String() {
    std::string text;
    while (true) {
      if (at_ >= bytes_.size()) {
        failed = true;
        return text;
      }
      const char c = static_cast<char>(bytes_[at_++]);
      if (!c) return text;
      text += c;
    }
  }
  uint8_t Peek() const { return at_ < bytes_.size() ? bytes_[at_] : 0; }
  bool AtEnd() const { return at_ >= bytes_.size(); }
  size_t Offset() const { return at_; }
  size_t Remaining() const { return at_ < bytes_.size() ? bytes_.size() - at_ : 0; }
  std::span<const uint8_t> Take(size_t count) {
    if (count > Remaining()) {
      failed = true;
      at_ = bytes_.size();
      return {};
    }
    auto part = bytes_.subspan(at_, count);
    at_ += count;
    return part;
  }

  bool failed = false;

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace platform::rc
