// Files our layer keeps beside a disc image: a private folder with what
// libcdio is given in place of the user's own files, and the data file of a
// plain BIN/CUE image read without libcdio.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/windef.h"

namespace platform::mscdex {

// "image.cue" and "image.bin" links, so libcdio's guess of the data
// file's name comes out right, or a TOC file naming its data files by
// absolute path. Removed with the object.
class ImageFolder {
 public:
  ImageFolder() = default;
  ImageFolder(const ImageFolder&) = delete;
  ImageFolder& operator=(const ImageFolder&) = delete;
  ~ImageFolder();

  std::optional<std::string> LinkCue(const std::string& cue, const std::string& bin);
  std::optional<std::string> WriteToc(const std::string& text);

 private:
  bool Create();
  std::filesystem::path folder_;
};

// The data file of a plain BIN/CUE image, read straight into the caller's
// buffer: libcdio reads such images a sector at a time through its own
// buffers, which costs a copy of every byte.
class RawFile {
 public:
  explicit RawFile(const std::string& path);
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  ~RawFile();
  bool Open() const { return fd_ >= 0; }
  // Whole 2352-byte frames from `sector`; false when the file ends first.
  bool Read(int32_t sector, std::span<BYTE> out) const;

 private:
  int fd_;
};

}  // namespace platform::mscdex
