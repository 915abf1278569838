// mmioOpen and mmioClose: host files found through the layer's paths.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "mmio_table.h"
#include "platform/kernel.h"
#include "platform/mmsystem.h"

using platform::mmio::HostFile;
using platform::mmio::MmioFile;

namespace {

UINT OpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return MMIOERR_FILENOTFOUND;
    case ENOMEM: return MMIOERR_OUTOFMEMORY;
    default: return MMIOERR_CANNOTOPEN;
  }
}

// Returns the null handle, so a failing path can record its error and leave in one statement.
HMMIO Fail(LPMMIOINFO info, UINT error) {
  if (info) info->wErrorRet = error;
  return 0;
}

HostFile::Access AccessOf(DWORD flags) {
  switch (flags & MMIO_RWMODE) {
    case MMIO_WRITE: return HostFile::Access::Write;
    case MMIO_READWRITE: return HostFile::Access::ReadWrite;
    default: return HostFile::Access::Read;
  }
}

}  // namespace

// Depending on flags the result is a handle or, for MMIO_EXIST and MMIO_DELETE, a plain 1 or 0
// that must not be closed. Requests are checked before the path is resolved, and MMIO_EXIST wins
// when both are set.
HMMIO WINAPI mmioOpen(LPSTR path, LPMMIOINFO info, DWORD flags) {
  if (info) {
    const bool dosFiles = info->pIOProc == nullptr && (info->fccIOProc == 0 || info->fccIOProc == FOURCC_DOS);
    if (!dosFiles) return Fail(info, MMSYSERR_NOTSUPPORTED);
    if (info->cchBuffer < 0) return Fail(info, MMSYSERR_INVALPARAM);
  }
  if (flags & (MMIO_PARSE | MMIO_GETTEMP)) return Fail(info, MMSYSERR_NOTSUPPORTED);
  // Both access bits set together name no valid mode.
  if (path == nullptr || (flags & MMIO_RWMODE) == MMIO_RWMODE) return Fail(info, MMIOERR_CANNOTOPEN);

  const auto hostPath = platform::ResolvePath(path);
  if (!hostPath) return Fail(info, MMIOERR_FILENOTFOUND);

  if (flags & MMIO_EXIST) {
    struct stat st {};
    // Only a regular file counts, so a directory of that name is reported as not found.
    const bool exists = ::stat(hostPath->c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (info) info->wErrorRet = exists ? 0 : MMIOERR_FILENOTFOUND;
    return exists ? 1 : 0;
  }
  if (flags & MMIO_DELETE) {
    const bool deleted = ::unlink(hostPath->c_str()) == 0;
    if (info) info->wErrorRet = deleted ? 0 : OpenError(errno);
    return deleted ? 1 : 0;
  }

  // Catches allocation failures here, so that they become an error code instead of an exception
  // leaving the API call.
  try {
    int error = 0;
    const bool create = (flags & MMIO_CREATE) != 0;
    // Replacement needs MMIO_CREATE as well; MMIO_REPLACE alone opens the file in the ordinary
    // way.
    HostFile file = create && (flags & platform::MMIO_REPLACE) ? HostFile::Replace(*hostPath, error)
                                                                : HostFile::Open(*hostPath, AccessOf(flags), create, error);
    if (!file.IsOpen()) return Fail(info, OpenError(error));
    // MMIO_DIRTY is removed because GetInfo combines these flags with dirty_; a leftover bit would
    // report unsaved data forever.
    auto mmio = std::make_unique<MmioFile>(std::move(file), flags & ~(MMIO_DIRTY | platform::MMIO_REPLACE));

    LONG bufferSize = info ? info->cchBuffer : 0;
    char* userBuffer = info ? info->pchBuffer : nullptr;
    // MMIO_ALLOCBUF keeps a size given in info and uses the default only for 0. It also drops the
    // caller's pointer, so SetBuffer allocates. Without the flag, size 0 leaves the file
    // unbuffered.
    if ((flags & MMIO_ALLOCBUF) && bufferSize == 0) bufferSize = MMIO_DEFAULTBUFFER;
    if (flags & MMIO_ALLOCBUF) userBuffer = nullptr;
    if (bufferSize > 0) {
      const UINT result = mmio->SetBuffer(userBuffer, bufferSize);
      if (result != MMSYSERR_NOERROR) return Fail(info, result);
    }
    const HMMIO handle = platform::mmio::AddFile(std::move(mmio));
    if (handle == 0) return Fail(info, MMIOERR_OUTOFMEMORY);
    if (info) info->wErrorRet = 0;
    return handle;
  } catch (const std::bad_alloc&) {
    return Fail(info, MMIOERR_OUTOFMEMORY);
  }
}

// The handle is given up before the file is closed, so it is invalid afterwards even when Close
// reports an error.
UINT WINAPI mmioClose(HMMIO file, UINT) {
  auto mmio = platform::mmio::TakeFile(file);
  if (!mmio) return MMSYSERR_INVALHANDLE;
  return mmio->Close();
}

// Bytes still waiting in the buffer are dropped, not written.
UINT platform::mmioAbandon(HMMIO file) {
  auto mmio = platform::mmio::TakeFile(file);
  if (!mmio) return MMSYSERR_INVALHANDLE;
  mmio->Abandon();
  return MMSYSERR_NOERROR;
}
