// A host file descriptor with positioned reads and writes that finish
// partial transfers. Owned: closed when the object goes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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

  bool IsOpen() const { return fd_ >= 0; }
  // Bytes transferred; fewer than asked only at the end of the file (read)
  // or after an error; -1 when nothing could be transferred because of an error.
  int64_t ReadAt(std::span<char> out, int64_t offset) const;
  int64_t WriteAt(std::span<const char> in, int64_t offset) const;
  int64_t Size() const;
  // false when the host reports an error on close (data may not have reached the disk).
  bool Close();

 private:
  explicit HostFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform::mmio
