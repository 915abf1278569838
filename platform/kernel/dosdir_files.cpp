// Directory creation and removal, and file status with DOS-era widths.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dosdir_paths.h"
#include "platform/dosdir.h"

namespace {

// Times outside the signed 32-bit range stick at its ends, so a date after January 2038 gives the
// largest value instead of wrapping to a negative one.
LONG Seconds(time_t when) { return static_cast<LONG>(std::clamp<time_t>(when, INT32_MIN, INT32_MAX)); }

}  // namespace

int _mkdir(const char* path) {
  const auto host = platform::dosdir::HostOf(path);
  if (!host) {
    errno = ENOENT;
    return -1;
  }
  // The process's umask trims the 0777, and errno is left as mkdir set it.
  return ::mkdir(host->c_str(), 0777) == 0 ? 0 : -1;
}

int _rmdir(const char* path) {
  const auto host = platform::dosdir::HostOf(path);
  if (!host) {
    errno = ENOENT;
    return -1;
  }
  return ::rmdir(host->c_str()) == 0 ? 0 : -1;
}

int _stat(const char* path, struct _stat* info) {
  const auto host = platform::dosdir::HostOf(path);
  struct stat status {};
  if (!info || !host || ::stat(host->c_str(), &status) != 0) {
    errno = ENOENT;
    return -1;
  }
  const auto dos = platform::DosPathFromHost(*host);
  // The write bit comes from access, which asks whether this process may write, not from the owner
  // bits of the mode.
  info->st_mode = static_cast<unsigned short>((S_ISDIR(status.st_mode) ? _S_IFDIR : _S_IFREG) | _S_IREAD |
                                              (::access(host->c_str(), W_OK) == 0 ? _S_IWRITE : 0));
  // Counted from 0 for A:. A host path outside the mapped drives is given the current drive.
  info->st_dev = static_cast<short>(dos ? (*dos)[0] - 'A' : platform::dosdir::CurrentDriveIndex());
  // Directories report 0, and a file of 2 GiB or more reports 2147483647.
  info->st_size = S_ISDIR(status.st_mode) ? 0 : static_cast<LONG>(std::min<off_t>(status.st_size, INT32_MAX));
  info->st_atim.tv_sec = Seconds(status.st_atim.tv_sec);
  info->st_mtim.tv_sec = Seconds(status.st_mtim.tv_sec);
  info->st_ctim.tv_sec = Seconds(status.st_ctim.tv_sec);
  return 0;
}
