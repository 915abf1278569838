/*
 * Opens a regular file either in place or as a replacement that is written to a temporary and
 * takes the target's name on Close(). In the first case the object owns fd_; in the second fd_
 * only mirrors the descriptor held by replacement_, which must do the closing. Reads and writes
 * work the same on both, but a failed write also marks the replacement, so that the later Close()
 * keeps the old file.
 */
#include "host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::mmio {

// Destruction commits a pending replacement and loses the result; call Close() to learn it, or
// Abandon() to drop the new file.
HostFile::~HostFile() { Close(); }

HostFile::HostFile(HostFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), replacement_(std::move(other.replacement_)) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // Whatever this object held is finished first, so assigning over a pending replacement commits
    // it.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    replacement_ = std::move(other.replacement_);
  }
  return *this;
}

HostFile HostFile::Open(const std::string& path, Access access, bool create, int& error) {
  int flags = O_CLOEXEC;
  switch (access) {
    // Truncating through a read-only descriptor is unspecified, so creating needs write access as
    // well.
    case Access::Read: flags |= create ? O_RDWR : O_RDONLY; break;
    case Access::Write: flags |= O_WRONLY; break;
    case Access::ReadWrite: flags |= O_RDWR; break;
  }
  if (create) flags |= O_CREAT | O_TRUNC;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error = errno;
    return HostFile();
  }
  // Wrapped before the check, so the early return below closes the descriptor.
  HostFile file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = EISDIR;
    return HostFile();
  }
  error = 0;
  return file;
}

HostFile HostFile::Replace(const std::string& path, int& error) {
  struct stat info {};
  // A path that does not exist passes: the replacement then creates it.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = EISDIR;
    return HostFile();
  }
  auto replacement = std::make_unique<FileReplacement>(path);
  if (!replacement->IsOpen()) {
    error = replacement->Error();
    return HostFile();
  }
  HostFile file(replacement->Descriptor());
  file.replacement_ = std::move(replacement);
  error = 0;
  return file;
}

int64_t HostFile::ReadAt(std::span<char> out, int64_t offset) const {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, offset + static_cast<int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      // An error after some progress is reported as a short count: 60 bytes read of 100 gives 60,
      // not -1.
      return done ? static_cast<int64_t>(done) : -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

int64_t HostFile::WriteAt(std::span<const char> in, int64_t offset) const {
  size_t done = 0;
  while (done < in.size()) {
    const ssize_t put = ::pwrite(fd_, in.data() + done, in.size() - done, offset + static_cast<int64_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      if (replacement_) replacement_->MarkFailed();
      return done ? static_cast<int64_t>(done) : -1;
    }
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  // Catches the loop ending on a write of zero bytes, which sets no error but still leaves the
  // file incomplete.
  if (done < in.size() && replacement_) replacement_->MarkFailed();
  return static_cast<int64_t>(done);
}

int64_t HostFile::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool HostFile::Close() {
  if (fd_ < 0) return true;
  if (replacement_) {
    fd_ = -1;  // the replacement owns the descriptor
    const bool committed = replacement_->Commit();
    replacement_.reset();
    return committed;
  }
  const int result = ::close(std::exchange(fd_, -1));
  return result == 0;
}

void HostFile::Abandon() {
  if (!replacement_) {
    Close();
    return;
  }
  // Cleared because the replacement closes the same descriptor; closing it twice could hit another
  // file that had since been given the number.
  fd_ = -1;
  replacement_->Abandon();
  replacement_.reset();
}

}  // namespace platform::mmio
