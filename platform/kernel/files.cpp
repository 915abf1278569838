// Raw file access by HFILE. The handles index a small table of host file
// descriptors, so a program never sees or closes a host descriptor it did
// not open.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "platform/replace_file.h"

namespace {

// Owns the open descriptors and hands out their index plus kFirst as the handle. An entry with a
// negative fd is free. The mutex covers the table only, not the reading and writing done with a
// descriptor that Fd has returned.
class FileTable {
 public:
  HFILE Add(int fd, std::unique_ptr<platform::FileReplacement> replacement = nullptr) {
    std::lock_guard lock(mutex_);
    // The lowest free entry is reused first, so the first handle is 5 and closing it makes 5 the
    // next one given out.
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].fd < 0) {
        entries_[i] = Entry{fd, std::move(replacement)};
        return static_cast<HFILE>(i + kFirst);
      }
    }
    entries_.push_back(Entry{fd, std::move(replacement)});
    return static_cast<HFILE>(entries_.size() - 1 + kFirst);
  }

  int Fd(HFILE file) {
    std::lock_guard lock(mutex_);
    const Entry* entry = Find(file);
    return entry ? entry->fd : -1;
  }

  // A failed write spoils a replacement: its close then keeps the old file.
  void WriteFailed(HFILE file) {
    std::lock_guard lock(mutex_);
    Entry* entry = Find(file);
    if (entry && entry->replacement) entry->replacement->MarkFailed();
  }

  // The descriptor, and the replacement when the handle is one (the
  // replacement then owns the descriptor).
  std::pair<int, std::unique_ptr<platform::FileReplacement>> Remove(HFILE file) {
    std::lock_guard lock(mutex_);
    Entry* entry = Find(file);
    if (!entry) return {-1, nullptr};
    // The entry becomes free here, before the caller closes the descriptor, so a second close of
    // the same handle finds nothing.
    const int fd = std::exchange(entry->fd, -1);
    return {fd, std::move(entry->replacement)};
  }

 private:
  struct Entry {
    int fd = -1;
    std::unique_ptr<platform::FileReplacement> replacement;
  };

  // Call with mutex_ held, and do not keep the pointer after releasing it: a push_back in Add may
  // move the entries.
  Entry* Find(HFILE file) {
    const long index = static_cast<long>(file) - kFirst;
    if (index < 0 || index >= static_cast<long>(entries_.size()) || entries_[index].fd < 0) return nullptr;
    return &entries_[index];
  }

  // Handles start above the standard streams' numbers, as DOS handles did.
  static constexpr int kFirst = 5;
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

FileTable& Files() {
  static FileTable table;
  return table;
}

int HostFlags(int mode) {
  // Only the two lowest bits choose the access; the other bits of the mode are ignored here.
  switch (mode & 0x3) {
    case OF_WRITE:
      return O_WRONLY;
    case OF_READWRITE:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

UINT DosError(int error) {
  switch (error) {
    case ENOENT:
      return DOSERR_FILE_NOT_FOUND;
    case ENOTDIR:
      return DOSERR_PATH_NOT_FOUND;
    // Any other cause, such as EACCES or too many open files, is reported as access denied.
    default:
      return DOSERR_ACCESS_DENIED;
  }
}

HFILE OpenHost(const std::string& hostPath, int flags) {
  const int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return HFILE_ERROR;
  struct stat info {};
  // The host lets a directory be opened for reading, so it has to be recognised and refused here.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself. OpenFile reads it to choose its error code.
    errno = EACCES;
    return HFILE_ERROR;
  }
  return Files().Add(fd);
}

// A missing parent folder is "path not found", a missing file "file not found".
UINT MissingError(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  // A slash at position 0 means the parent is the host's root, which needs no test.
  if (slash != std::string::npos && slash > 0) {
    struct stat info {};
    if (::stat(hostPath.substr(0, slash).c_str(), &info) != 0) return DOSERR_PATH_NOT_FOUND;
  }
  return DOSERR_FILE_NOT_FOUND;
}

}  // namespace

HFILE WINAPI _lopen(LPCSTR path, int mode) {
  auto host = platform::ResolvePath(path);
  if (!host) return HFILE_ERROR;
  return OpenHost(*host, HostFlags(mode));
}

HFILE WINAPI _lcreat(LPCSTR path, int /*attribute*/) {
  auto host = platform::ResolvePath(path);
  if (!host) return HFILE_ERROR;
  // An existing file is emptied. It is opened for reading as well, so the program can read back
  // what it wrote.
  return OpenHost(*host, O_RDWR | O_CREAT | O_TRUNC);
}

namespace {

// Reads until `bytes` are in or the file ends, at offset `at`, or at the file
// position when at is negative.
LONG ReadFully(int fd, void FAR* buffer, LONG bytes, off_t at) {
  auto* out = static_cast<char*>(buffer);
  LONG done = 0;
  while (done < bytes) {
    const auto want = static_cast<size_t>(bytes - done);
    // pread leaves the file position alone, so reads at an offset do not disturb a sequential
    // reader of the same handle.
    const ssize_t n = at < 0 ? ::read(fd, out + done, want) : ::pread(fd, out + done, want, at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Data read before an error is still delivered; the error value is returned only when
      // nothing was read.
      return done > 0 ? done : HFILE_ERROR;
    }
    // The end of the file is the only normal reason for returning fewer bytes than asked.
    if (n == 0) break;
    done += static_cast<LONG>(n);
  }
  return done;
}

// Writes all `bytes` as ReadFully reads.
LONG WriteFully(HFILE file, int fd, const void FAR* buffer, LONG bytes, off_t at) {
  const auto* in = static_cast<const char*>(buffer);
  LONG done = 0;
  while (done < bytes) {
    const auto count = static_cast<size_t>(bytes - done);
    const ssize_t n = at < 0 ? ::write(fd, in + done, count) : ::pwrite(fd, in + done, count, at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Unlike a read, a write that fails part way reports failure for the whole call, even if
      // some bytes went out. The table is told, so that a replacement is not committed with a gap
      // in it.
      Files().WriteFailed(file);
      return HFILE_ERROR;
    }
    done += static_cast<LONG>(n);
  }
  return done;
}

}  // namespace

LONG WINAPI _hread(HFILE file, void FAR* buffer, LONG bytes) {
  const int fd = Files().Fd(file);
  if (fd < 0 || bytes < 0) return HFILE_ERROR;
  return ReadFully(fd, buffer, bytes, -1);
}

LONG WINAPI _hwrite(HFILE file, const void FAR* buffer, LONG bytes) {
  const int fd = Files().Fd(file);
  if (fd < 0 || bytes < 0) return HFILE_ERROR;
  if (bytes == 0) {
    // Writing zero bytes truncates the file at the current position.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    // On a pipe lseek fails, so a zero-byte write reports an error there and truncates nothing.
    return (at >= 0 && ::ftruncate(fd, at) == 0) ? 0 : HFILE_ERROR;
  }
  return WriteFully(file, fd, buffer, bytes, -1);
}

LONG platform::ReadFileAt(HFILE file, LONG offset, void FAR* buffer, LONG bytes) {
  const int fd = Files().Fd(file);
  // A negative offset must be refused, because ReadFully takes it to mean the current file
  // position. WriteFileAt has the same rule.
  if (fd < 0 || bytes < 0 || offset < 0) return HFILE_ERROR;
  return ReadFully(fd, buffer, bytes, offset);
}

LONG platform::WriteFileAt(HFILE file, LONG offset, const void FAR* buffer, LONG bytes) {
  const int fd = Files().Fd(file);
  if (fd < 0 || bytes < 0 || offset < 0) return HFILE_ERROR;
  return WriteFully(file, fd, buffer, bytes, offset);
}

bool platform::ReserveFileSpace(HFILE file, LONG bytes) {
  const int fd = Files().Fd(file);
  if (fd < 0 || bytes <= 0) return false;
  // With KEEP_SIZE the blocks are reserved but the file's length does not change. A file system
  // that cannot do this gives false.
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes) == 0;
}

UINT WINAPI _lread(HFILE file, void FAR* buffer, UINT bytes) {
  return static_cast<UINT>(_hread(file, buffer, bytes));
}

UINT WINAPI _lwrite(HFILE file, const void FAR* buffer, UINT bytes) {
  return static_cast<UINT>(_hwrite(file, buffer, bytes));
}

LONG WINAPI _llseek(HFILE file, LONG offset, int origin) {
  const int fd = Files().Fd(file);
  if (fd < 0) return HFILE_ERROR;
  // 1 is from the current position and 2 from the end; any other origin counts from the start.
  const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  const off_t at = ::lseek(fd, offset, whence);
  // A position past 2147483647 has no form in a LONG and is reported as an error.
  if (at < 0 || at > 0x7FFFFFFF) return HFILE_ERROR;
  return static_cast<LONG>(at);
}

HFILE WINAPI _lclose(HFILE file) {
  auto [fd, replacement] = Files().Remove(file);
  if (fd < 0) return HFILE_ERROR;
  // The replacement owns the descriptor, so this path must not close it too. Commit decides
  // whether the close succeeded.
  if (replacement) return replacement->Commit() ? 0 : HFILE_ERROR;
  return ::close(fd) == 0 ? 0 : HFILE_ERROR;
}

HFILE platform::CreateReplacement(LPCSTR path) {
  auto host = platform::ResolvePath(path);
  if (!host) return HFILE_ERROR;
  // A device (/dev/null, a pipe) holds no file to keep: it is written as is.
  struct stat info {};
  if (::stat(host->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return OpenHost(*host, O_RDWR | O_CREAT | O_TRUNC);
  auto replacement = std::make_unique<platform::FileReplacement>(*host);
  if (!replacement->IsOpen()) {
    // The error is copied to errno because the object holding it is destroyed on return.
    errno = replacement->Error();
    return HFILE_ERROR;
  }
  // Fetched in a statement of its own: inside the call below, the move might be carried out before
  // Descriptor is called.
  const int fd = replacement->Descriptor();
  return Files().Add(fd, std::move(replacement));
}

HFILE platform::AbandonReplacement(HFILE file) {
  auto [fd, replacement] = Files().Remove(file);
  if (fd < 0) return HFILE_ERROR;
  if (replacement) {
    replacement->Abandon();
    return 0;
  }
  // A handle without a replacement, such as the device case of CreateReplacement, is simply
  // closed.
  return ::close(fd) == 0 ? 0 : HFILE_ERROR;
}

HFILE WINAPI OpenFile(LPCSTR path, OFSTRUCT FAR* info, UINT style) {
  OFSTRUCT scratch{};
  // A caller may pass no record; a local one then takes the results, which spares the code below
  // any null tests.
  if (!info) info = &scratch;
  std::memset(info, 0, sizeof *info);
  info->cBytes = static_cast<BYTE>(std::min<size_t>(sizeof *info, 255));
  info->fFixedDisk = 1;
  auto host = platform::ResolvePath(path);
  // A path that would not fit with its terminator is refused, not cut, since a cut path would name
  // another file.
  if (!host || host->size() >= sizeof info->szPathName) {
    info->nErrCode = DOSERR_PATH_NOT_FOUND;
    return HFILE_ERROR;
  }
  std::memcpy(info->szPathName, host->c_str(), host->size() + 1);
  if (style & OF_PARSE) return 0;

  if (style & OF_DELETE) {
    // The 1 means success and is not a handle: real ones start at 5, and no file stays open. The
    // same goes for OF_EXIST below and the 0 of OF_PARSE above.
    if (::unlink(host->c_str()) == 0) return 1;
    info->nErrCode = DosError(errno);
    return HFILE_ERROR;
  }
  if (style & OF_EXIST) {
    struct stat st {};
    if (::stat(host->c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return 1;
    info->nErrCode = MissingError(*host);
    return HFILE_ERROR;
  }
  const int flags = (style & OF_CREATE) ? (O_RDWR | O_CREAT | O_TRUNC) : HostFlags(style);
  const HFILE file = OpenHost(*host, flags);
  // errno still holds the cause from OpenHost. ENOENT alone cannot tell a missing folder from a
  // missing file, so MissingError looks at the parent.
  if (file == HFILE_ERROR) info->nErrCode = errno == ENOENT ? MissingError(*host) : DosError(errno);
  return file;
}

namespace platform {

HFILE CreateAnonymousFile(const char* purpose) {
  int fd = ::memfd_create(purpose && *purpose ? purpose : "morvelo", MFD_CLOEXEC);
  if (fd < 0) {
    // Without memfd: the session's private runtime folder, which lives in
    // memory on most systems; the file is unlinked at once.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return HFILE_ERROR;
    // O_TMPFILE creates a file that never has a name. Where the file system lacks it, a named file
    // is made and unlinked while its descriptor stays open.
    fd = ::open(runtime, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::string name = std::string(runtime) + "/morvelo-XXXXXX";
      // mkostemp writes the chosen name over the X characters, so it needs the string's own
      // writable buffer.
      fd = ::mkostemp(name.data(), O_CLOEXEC);
      if (fd < 0) return HFILE_ERROR;
      ::unlink(name.c_str());
    }
  }
  return Files().Add(fd);
}

}  // namespace platform
