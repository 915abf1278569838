// The time expansion's walk over an input file's chunks: it must find a
// layout inside the file, whatever the header claims.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "processing/stretch_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = morvelo::fuzz::WriteInput("IN.WAV", data, size);
  const HFILE file = _lopen(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) return 0;
  RiffWaveHeader header;
  std::memset(&header, 0, sizeof header);
  _lread(file, &header, sizeof header);
  const LONG length = _llseek(file, 0, 2);
  const stretch::InputLayout layout = stretch::FindInputLayout(file, header, length);
  if (layout.dataChunkFound && (layout.dataOffset < 0 || layout.dataOffset > length)) __builtin_trap();
  RiffWaveHeader out;
  INITRIFFHEAD(&out, length, layout.channels, layout.sampleRate, layout.bitsPerSample);
  _lclose(file);
  return 0;
}
