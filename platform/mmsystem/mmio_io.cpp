// Reading, writing, seeking and the direct buffer access of open files.
#include <cstring>

#include "mmio_table.h"
#include "platform/mmsystem.h"

using platform::mmio::FindFile;

// A null buffer is accepted only for zero bytes. Bad arguments and unknown handles give -1, the
// same result as a failed read.
LONG WINAPI mmioRead(HMMIO file, HPSTR buffer, LONG bytes) {
  auto* mmio = FindFile(file);
  if (!mmio || bytes < 0 || (bytes > 0 && buffer == nullptr)) return -1;
  return mmio->Read(std::span<char>(buffer, static_cast<size_t>(bytes)));
}

LONG WINAPI mmioWrite(HMMIO file, const char* buffer, LONG bytes) {
  auto* mmio = FindFile(file);
  if (!mmio || bytes < 0 || (bytes > 0 && buffer == nullptr)) return -1;
  return mmio->Write(std::span<const char>(buffer, static_cast<size_t>(bytes)));
}

LONG WINAPI mmioSeek(HMMIO file, LONG offset, int origin) {
  auto* mmio = FindFile(file);
  return mmio ? mmio->Seek(offset, origin) : -1;
}

// GetInfo fills only some of the fields, so the structure is cleared first. The handle is added
// here because MmioFile does not store its own.
UINT WINAPI mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT) {
  auto* mmio = FindFile(file);
  if (!mmio) return MMSYSERR_INVALHANDLE;
  if (!info) return MMSYSERR_INVALPARAM;
  std::memset(info, 0, sizeof *info);
  mmio->GetInfo(*info);
  info->hmmio = file;
  return MMSYSERR_NOERROR;
}

UINT WINAPI mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT) {
  auto* mmio = FindFile(file);
  if (!mmio) return MMSYSERR_INVALHANDLE;
  if (!info) return MMSYSERR_INVALPARAM;
  return mmio->SetInfo(*info);
}

UINT WINAPI mmioSetBuffer(HMMIO file, LPSTR buffer, LONG bytes, UINT) {
  auto* mmio = FindFile(file);
  return mmio ? mmio->SetBuffer(buffer, bytes) : MMSYSERR_INVALHANDLE;
}

// Without MMIO_EMPTYBUF the buffer keeps its contents and position after being written.
UINT WINAPI mmioFlush(HMMIO file, UINT flags) {
  auto* mmio = FindFile(file);
  return mmio ? mmio->Flush((flags & MMIO_EMPTYBUF) != 0) : MMSYSERR_INVALHANDLE;
}

UINT WINAPI mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags) {
  auto* mmio = FindFile(file);
  if (!mmio) return MMSYSERR_INVALHANDLE;
  if (!mmio->Buffered()) return MMIOERR_UNBUFFERED;
  if (flags != MMIO_READ && flags != MMIO_WRITE) return MMSYSERR_INVALFLAG;
  if (info) {
    // The caller's pointers are taken over first, since Advance works out the new window position
    // from next_ and must know about bytes the caller wrote.
    const UINT taken = mmio->SetInfo(*info);
    if (taken != MMSYSERR_NOERROR) return taken;
  }
  const UINT result = mmio->Advance(flags);
  if (info) {
    // Advance moves the window even when the refill then fails, so the pointers are refreshed on
    // both outcomes. GetInfo zeroes wErrorRet, so the error has to be stored after it.
    mmio->GetInfo(*info);
    info->hmmio = file;
    if (result != MMSYSERR_NOERROR) info->wErrorRet = result;
  }
  return result;
}

// Short or null text is padded with spaces and anything after four characters is ignored: "wav"
// with MMIO_TOUPPER gives 'W', 'A', 'V', ' '. Only a to z are raised.
FOURCC WINAPI mmioStringToFOURCC(LPCSTR text, UINT flags) {
  char code[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text && text[i]; ++i) {
    char c = text[i];
    if ((flags & MMIO_TOUPPER) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    code[i] = c;
  }
  return mmioFOURCC(code[0], code[1], code[2], code[3]);
}
