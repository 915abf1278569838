#include "processing/stretch_layout.h"

#include <algorithm>
#include <cstring>

namespace stretch {

namespace {

DWORD Little32(const BYTE* p) {
  return DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
}
WORD Little16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

}  // namespace

InputLayout FindInputLayout(HFILE file, const RiffWaveHeader& header, LONG fileLength) {
  InputLayout layout;
  layout.dataLength = header.dataSize;
  layout.channels = static_cast<INT16>(header.channels);
  layout.sampleRate = static_cast<LONG>(header.samplesPerSec);
  layout.bitsPerSample = static_cast<INT16>(header.bitsPerSample);

  if (std::memcmp(header.riffId, "RIFF", 4) == 0 && std::memcmp(header.waveFmtId, "WAVE", 4) == 0) {
    bool formatFound = false;
    // Chunks start at even offsets; each is an id and a little-endian size.
    int64_t at = 12;
    while (at + 8 <= fileLength && !(formatFound && layout.dataChunkFound)) {
      BYTE chunk[8 + 16];
      if (_llseek(file, static_cast<LONG>(at), 0) != at) break;
      const UINT got = _lread(file, chunk, sizeof chunk);
      if (got == static_cast<UINT>(HFILE_ERROR) || got < 8) break;
      const DWORD size = Little32(chunk + 4);
      if (!formatFound && std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && got >= 8 + 16) {
        layout.channels = static_cast<INT16>(Little16(chunk + 8 + 2));
        layout.sampleRate = static_cast<LONG>(Little32(chunk + 8 + 4));
        layout.bitsPerSample = static_cast<INT16>(Little16(chunk + 8 + 14));
        formatFound = true;
      } else if (!layout.dataChunkFound && std::memcmp(chunk, "data", 4) == 0) {
        layout.dataOffset = static_cast<LONG>(at + 8);
        layout.dataLength = size;
        layout.dataChunkFound = true;
      }
      at += 8 + int64_t{size} + (size & 1);
    }
  }

  // A length the file cannot hold (a recorder that never finished its
  // header) would make the engine stretch bytes that are not there.
  const int64_t present = std::max<int64_t>(0, int64_t{fileLength} - layout.dataOffset);
  if (layout.dataLength > present) layout.dataLength = static_cast<DWORD>(present);
  return layout;
}

}  // namespace stretch
