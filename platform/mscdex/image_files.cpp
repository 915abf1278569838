/*
 * Gives libcdio a temporary folder of links or a rewritten TOC file in place of a disc image's own
 * files, and reads raw frames of a data file by position. LinkCue and WriteToc each begin with
 * Create, whose folder the destructor removes.
 */
#include "image_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "backend.h"

namespace fs = std::filesystem;

namespace platform::mscdex {

ImageFolder::~ImageFolder() {
  std::error_code ignored;
  // remove_all deletes the links, not the files they point to, and the error code keeps a failure
  // from throwing out of the destructor.
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::optional<std::string> ImageFolder::LinkCue(const std::string& cue, const std::string& bin) {
  if (!Create()) return std::nullopt;
  std::error_code error;
  // A relative link target would be looked up from the new folder, so both are made absolute.
  fs::create_symlink(fs::absolute(cue), folder_ / "image.cue", error);
  if (!error) fs::create_symlink(fs::absolute(bin), folder_ / "image.bin", error);
  if (error) return std::nullopt;
  return (folder_ / "image.cue").string();
}

std::optional<std::string> ImageFolder::WriteToc(const std::string& text) {
  if (!Create()) return std::nullopt;
  const fs::path toc = folder_ / "image.toc";
  std::FILE* out = std::fopen(toc.c_str(), "w");
  if (!out) return std::nullopt;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Buffered text may reach the disk only here, so a failed close counts as a failed write.
  if (std::fclose(out) != 0 || !written) return std::nullopt;
  return toc.string();
}

bool ImageFolder::Create() {
  std::string pattern = (fs::temp_directory_path() / "morvelo-image-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return false;
  folder_ = pattern;
  return true;
}

RawFile::RawFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

RawFile::~RawFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawFile::Read(int32_t sector, std::span<BYTE> out) const {
  size_t done = 0;
  const off_t at = static_cast<off_t>(sector) * kFrameBytes;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended; `out` may then be partly filled.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform::mscdex
