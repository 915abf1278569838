// LZ handles: a source is read whole when opened (distribution files are
// small) and expanded on first use; a target is a temporary file beside
// the one asked for, renamed over it when a copy into it completed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/lzexpand.h"

namespace {

// LZ handles are numbered apart from file handles, as the original's were.
constexpr HFILE kFirstHandle = 400;

struct LzFile {
  // Reading.
  std::vector<uint8_t> raw;
  std::optional<std::vector<uint8_t>> expanded;
  int expandError = 0;
  size_t position = 0;
  timespec modified{};
  // Writing.
  int fd = -1;
  std::string temporary;
  std::string target;
  bool complete = false;
};

std::map<HFILE, LzFile>& Files() {
  static std::map<HFILE, LzFile> files;
  return files;
}

int& Starts() {
  static int starts = 0;
  return starts;
}

HFILE AddFile(LzFile file) {
  auto& files = Files();
  HFILE handle = kFirstHandle;
  while (files.count(handle)) ++handle;
  files.emplace(handle, std::move(file));
  return handle;
}

LzFile* Find(HFILE handle) {
  auto it = Files().find(handle);
  return it == Files().end() ? nullptr : &it->second;
}

bool ReadWhole(int fd, std::vector<uint8_t>* bytes) {
  uint8_t chunk[65536];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes->insert(bytes->end(), chunk, chunk + n);
  }
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

const std::vector<uint8_t>* Expanded(LzFile& file, int* error) {
  if (!file.expanded && file.expandError == 0) {
    file.expanded = platform::lz::Expand(file.raw, &file.expandError);
    if (!file.expanded && file.expandError == 0) file.expandError = LZERROR_READ;
  }
  *error = file.expandError;
  return file.expanded ? &*file.expanded : nullptr;
}

HFILE OpenForReading(const std::string& host) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LZERROR_BADINHANDLE;
  struct stat info {};
  LzFile file;
  const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadWhole(fd, &file.raw);
  ::close(fd);
  if (!ok) return LZERROR_BADINHANDLE;
  file.modified = info.st_mtim;
  return AddFile(std::move(file));
}

// The temporary is a hidden file in the target's folder, so the rename
// stays on one file system; it gets the target's permissions when it
// replaces it, else those a new file would get.
HFILE OpenForWriting(const std::string& host) {
  const auto slash = host.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : host.substr(0, slash);
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  struct stat folderInfo {};
  if (name.empty() || ::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
    return LZERROR_BADOUTHANDLE;
  struct stat targetInfo {};
  if (::stat(host.c_str(), &targetInfo) == 0 && S_ISDIR(targetInfo.st_mode)) return LZERROR_BADOUTHANDLE;
  // The target must be writable where it is, as creating it would need.
  if (::access(host.c_str(), F_OK) == 0 && ::access(host.c_str(), W_OK) != 0) return LZERROR_BADOUTHANDLE;
  std::string temporary = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return LZERROR_BADOUTHANDLE;
  mode_t mode = 0;
  if (::stat(host.c_str(), &targetInfo) == 0) {
    mode = targetInfo.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0777 & ~mask;  // distribution files include programs
  }
  ::fchmod(fd, mode);
  LzFile file;
  file.fd = fd;
  file.temporary = temporary;
  file.target = host;
  return AddFile(std::move(file));
}

}  // namespace

int WINAPI LZStart(void) {
  ++Starts();
  return 1;
}

void WINAPI LZDone(void) {
  if (Starts() > 0) --Starts();
}

HFILE WINAPI LZOpenFile(LPCSTR path, OFSTRUCT FAR* info, WORD style) {
  OFSTRUCT scratch{};
  if (!info) info = &scratch;
  if (!path || OpenFile(path, info, OF_PARSE) == HFILE_ERROR) return LZERROR_BADINHANDLE;
  const std::string host = info->szPathName;
  if (style & OF_CREATE) {
    const HFILE h = OpenForWriting(host);
    if (h < 0) info->nErrCode = DOSERR_ACCESS_DENIED;
    return h;
  }
  const HFILE h = OpenForReading(host);
  if (h < 0) info->nErrCode = ::access(host.c_str(), F_OK) == 0 ? DOSERR_ACCESS_DENIED : DOSERR_FILE_NOT_FOUND;
  return h;
}

LONG WINAPI CopyLZFile(HFILE source, HFILE target) {
  LzFile* in = Find(source);
  if (!in || in->fd >= 0) return LZERROR_BADINHANDLE;
  LzFile* out = Find(target);
  if (!out || out->fd < 0) return LZERROR_BADOUTHANDLE;
  int error = 0;
  const std::vector<uint8_t>* bytes = Expanded(*in, &error);
  if (!bytes) return error;
  // The copy keeps the source's time, as copies did on DOS: an installed
  // file is "newer" than the disk's only when someone changed it.
  const timespec times[2] = {{0, UTIME_OMIT}, in->modified};
  if (!WriteAll(out->fd, bytes->data(), bytes->size()) || ::futimens(out->fd, times) != 0 || ::fsync(out->fd) != 0)
    return LZERROR_WRITE;
  out->complete = true;
  return static_cast<LONG>(bytes->size());
}

LONG WINAPI LZCopy(HFILE source, HFILE target) { return CopyLZFile(source, target); }

int WINAPI LZRead(HFILE handle, void FAR* buffer, int bytes) {
  LzFile* file = Find(handle);
  if (!file || file->fd >= 0) return LZERROR_BADINHANDLE;
  if (bytes < 0 || (!buffer && bytes > 0)) return LZERROR_BADVALUE;
  int error = 0;
  const std::vector<uint8_t>* data = Expanded(*file, &error);
  if (!data) return error;
  const size_t n = std::min(static_cast<size_t>(bytes), data->size() - std::min(file->position, data->size()));
  if (n > 0) std::memcpy(buffer, data->data() + file->position, n);
  file->position += n;
  return static_cast<int>(n);
}

void WINAPI LZClose(HFILE handle) {
  auto it = Files().find(handle);
  if (it == Files().end()) return;
  LzFile& file = it->second;
  if (file.fd >= 0) {
    const bool closed = ::close(file.fd) == 0;
    if (!(closed && file.complete && std::rename(file.temporary.c_str(), file.target.c_str()) == 0))
      ::unlink(file.temporary.c_str());
  }
  Files().erase(it);
}
