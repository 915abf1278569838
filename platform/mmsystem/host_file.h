// A host file descriptor with positioned reads and writes that finish
// partial transfers. Owned: closed when the object goes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/replace_file.h"

namespace platform::mmio {

class HostFile {
 public:
  enum class Access { Read, Write, ReadWrite };

  HostFile() = default;
  ~HostFile();
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // errno of the failure in `error`; only regular files are opened.
  static HostFile Open(const std::string& path, Access access, bool create, int& error);
  // A new file that replaces `path` when closed (platform/replace_file.h):
  // only when every write succeeded and the flush and rename succeed.
  static HostFile Replace(const std::string& path, int& error);

  bool IsOpen() const { return fd_ >= 0; }
  // Bytes transferred; fewer than asked only at the end of the file (read)
  // or after an error; -1 when nothing could be transferred because of an error.
  int64_t ReadAt(std::span<char> out, int64_t offset) const;
  int64_t WriteAt(std::span<const char> in, int64_t offset) const;
  int64_t Size() const;
  // false when the host reports an error on close (data may not have reached the disk).
  // For a replacement, false also when it failed; the old file is kept then.
  bool Close();
  // A replacement is dropped: the old file stays as it was. Otherwise Close().
  void Abandon();

 private:
  explicit HostFile(int fd) : fd_(fd) {}
  int fd_ = -1;
  std::unique_ptr<FileReplacement> replacement_;
};

}  // namespace platform::mmio
