/*
 * Builds a file under a temporary name and swaps it in for the target by rename, so a reader of
 * the target sees the old content or the complete new one. Create opens the temporary, the caller
 * writes through the stream, and Commit or Abandon ends the attempt. The stream and the
 * temporary's name are the shared state: a name that is not empty means there is still a file to
 * delete.
 */
#include "replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform::acm {

namespace {

// The mode a new file would get: the old target's, else 0666 less the umask.
mode_t TargetMode(const std::string& target) {
  struct stat status {};
  // Masking with 07777 drops the file type bits and keeps the permissions. Without a regular
  // target, a umask of 022 gives 0666 & ~022 = 0644.
  if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplacementFile::Create(const std::string& target, std::string& error) {
  Abandon();
  const std::filesystem::path path(target);
  // For "out/a.wav" the pattern is "out/.a.wav.XXXXXX". Sharing the target's folder matters
  // because rename cannot cross file systems; mkostemp then replaces the X's in place with the
  // name it chose.
  std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, TargetMode(target));
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(pattern.c_str());
    return false;
  }
  // Large writes: the converted data comes in blocks of tens of kilobytes.
  std::setvbuf(stream_, nullptr, _IOFBF, 1 << 20);
  target_ = target;
  temporary_ = pattern;
  return true;
}

bool ReplacementFile::Commit(std::string& error) {
  if (!stream_) {
    error = "nothing was written";
    return false;
  }
  errno = 0;
  int reason = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) || ::fsync(::fileno(stream_)) != 0) reason = errno ? errno : EIO;
  if (std::fclose(stream_) != 0 && reason == 0) reason = errno;
  stream_ = nullptr;
  // Reached with the data synced and the stream closed, so the target's name never moves to
  // content that failed to reach the disk.
  if (reason == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) reason = errno;
  const bool ok = reason == 0;
  if (!ok) {
    error = std::strerror(reason);
    ::unlink(temporary_.c_str());
  }
  temporary_.clear();
  return ok;
}

void ReplacementFile::Abandon() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace platform::acm
