// Where the samples of an input file lie and what format it declares. A
// WAVE file's chunks are walked, so a longer fmt chunk or chunks before
// the data (LIST, fact, ...) are read right; a file without them is read at
// the canonical 44-byte header's fixed offsets.
#pragma once

#include "platform/kernel.h"
#include "trakdisc/riffhead.h"

namespace stretch {

struct InputLayout {
  LONG dataOffset = 44;
  DWORD dataLength = 0;
  INT16 channels = 0;
  LONG sampleRate = 0;
  INT16 bitsPerSample = 0;
  bool dataChunkFound = false;  // reads then stop at the data chunk's end
};

// header: the first 44 bytes as read; fileLength: the file's size in bytes.
// Moves the file position.
InputLayout FindInputLayout(HFILE file, const RiffWaveHeader& header, LONG fileLength);

}  // namespace stretch
