// Little helpers that spell RIFF files out byte by byte for the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mmtest {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// id, size, data and the pad byte an odd size needs.
inline Bytes Chunk(const std::string& id, const Bytes& data) {
  Bytes out = Text(id);
  Append(out, Le32(static_cast<uint32_t>(data.size())));
  Append(out, data);
  if (data.size() & 1) out.push_back(0);
  return out;
}

// A RIFF or LIST chunk: the type, then the chunks inside.
inline Bytes Form(const std::string& id, const std::string& type, std::initializer_list<Bytes> chunks) {
  Bytes data = Text(type);
  for (const Bytes& c : chunks) Append(data, c);
  return Chunk(id, data);
}

}  // namespace mmtest
