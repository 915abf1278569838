// A sound file opened for reading through the host's sound-file library,
// with the system's own reason when it cannot be opened.
#pragma once

#include <sndfile.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/acm.h"

namespace platform::acm {

class SoundSource {
 public:
  // nullopt with "can't open PATH for reading: REASON" (or "can't read
  // PATH: REASON") in `error`.
  static std::unique_ptr<SoundSource> Open(const std::string& path, std::string& error);
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  const SoundFileFormat& Format() const { return format_; }
  // Whether the samples are 8-bit integers, which pass through exactly.
  bool EightBit() const;
  // Reads up to `frames` interleaved float frames; 0 at the end or on error.
  long Read(float* samples, long frames);
  // The library's reason after a failed read, or empty.
  std::string ReadError() const;

 private:
  SoundSource(SNDFILE* file, const SF_INFO& info);
  SNDFILE* file_;
  SF_INFO info_;
  SoundFileFormat format_;
};

}  // namespace platform::acm
