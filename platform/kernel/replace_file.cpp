// The safe replacement of a host file: a locked temporary beside the target,
// fsync, rename, fsync of the folder. A new or empty file has no old contents
// to lose, so it skips both fsyncs: a crash before the disk caught up loses
// only the new file, and big new outputs (a stretched sound, a ripped track)
// do not wait for the disk.
#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

namespace {

struct Parts {
  std::string folder;
  std::string name;
};

Parts Split(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a link names is the one the user means; a dangling link or a
// missing file is replaced where it is named.
std::string RealTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// ".NAME." followed by six letters or digits, as mkstemp makes them.
bool IsTemporaryOf(const char* entry, const std::string& name) {
  const size_t length = std::strlen(entry);
  if (length != name.size() + 8 || entry[0] != '.') return false;
  if (std::memcmp(entry + 1, name.data(), name.size()) != 0 || entry[name.size() + 1] != '.') return false;
  for (size_t i = name.size() + 2; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(entry[i]);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void RemoveStaleReplacements(const std::string& hostPath) {
  const Parts parts = Split(RealTarget(hostPath));
  DIR* folder = ::opendir(parts.folder.c_str());
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsTemporaryOf(entry->d_name, parts.name)) continue;
    const std::string path = parts.folder + "/" + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    // A live writer holds the lock; the name must still be the file we locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(folder);
}

FileReplacement::FileReplacement(const std::string& hostPath) : target_(RealTarget(hostPath)) {
  RemoveStaleReplacements(target_);
  const Parts parts = Split(target_);
  // A cleaner that locked a new temporary before we did may have removed it:
  // then the locked file is no longer the one named, and we make another.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string temporary = parts.folder + "/." + parts.name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
      error_ = errno;
      return;
    }
    struct stat opened {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(temporary.c_str(), &named) == 0 && named.st_ino == opened.st_ino) {
      fd_ = fd;
      temporary_ = std::move(temporary);
      error_ = 0;
      return;
    }
    ::close(fd);
  }
  error_ = EAGAIN;
}

FileReplacement::~FileReplacement() { Abandon(); }

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      failed_(other.failed_),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    failed_ = other.failed_;
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
  }
  return *this;
}

bool FileReplacement::Write(std::span<const char> bytes) {
  if (fd_ < 0 || failed_) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      failed_ = true;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FileReplacement::Commit() {
  if (fd_ < 0) return false;
  if (failed_) {
    Abandon();
    return false;
  }
  struct stat old {};
  // A new file gets what the user's umask allows, as a created file would.
  mode_t mode = 0;
  const bool replacing = ::stat(target_.c_str(), &old) == 0;
  const bool replacingContents = replacing && old.st_size > 0;
  if (replacing) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd_, mode) == 0 && (!replacingContents || ::fsync(fd_) == 0);
  if (!ok) error_ = errno;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && ok) {
    error_ = errno;
    ok = false;
  }
  if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  if (replacingContents) SyncFolder(Split(target_).folder);
  return true;
}

bool FileReplacement::Adopt(const std::string& hostPath) {
  if (fd_ < 0 || failed_) return false;
  // Locked before it takes the temporary's name, so no cleaner of stale
  // temporaries ever sees it unlocked there.
  const int fd = ::open(hostPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::lseek(fd, 0, SEEK_END) < 0) {
    error_ = errno;
    if (fd >= 0) ::close(fd);
    return false;
  }
  // Swapped with the temporary rather than renamed over it: ext4 writes a
  // file renamed over another out at once, and the adopted one may be big.
  bool taken = ::renameat2(AT_FDCWD, hostPath.c_str(), AT_FDCWD, temporary_.c_str(), RENAME_EXCHANGE) == 0;
  if (taken) {
    ::unlink(hostPath.c_str());
  } else {
    taken = ::rename(hostPath.c_str(), temporary_.c_str()) == 0;
  }
  if (!taken) {
    error_ = errno;
    ::close(fd);
    return false;
  }
  ::close(std::exchange(fd_, fd));
  return true;
}

void FileReplacement::Abandon() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplaceFileContents(const std::string& hostPath, std::span<const char> bytes) {
  FileReplacement replacement(hostPath);
  return replacement.IsOpen() && replacement.Write(bytes) && replacement.Commit();
}

}  // namespace platform
