// Loading a bitmap file into one locked global block (the packed DIB), and
// the two questions callers ask of it: its size and where its bits start.
#include <cstring>

#include "dib_layout.h"
#include "platform/kernel.h"
#include "velkat10/velkat10.h"

namespace {

constexpr DWORD kFileHeaderSize = 14;

}  // namespace

extern "C" {

LPVOID WINAPI LOADDIB(LPCSTR path) {
  HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return nullptr;
  BYTE header[kFileHeaderSize];
  if (_lread(file, header, kFileHeaderSize) != kFileHeaderSize || header[0] != 'B' || header[1] != 'M') {
    _lclose(file);
    return nullptr;
  }
  DWORD fileSize;
  memcpy(&fileSize, header + 2, sizeof fileSize);
  // A size field too small for any DIB header describes no image.
  if (fileSize < kFileHeaderSize + 12) {
    _lclose(file);
    return nullptr;
  }
  // Nothing is allocated for bytes the file does not have.
  const LONG fileLength = _llseek(file, 0, 2);
  if (fileLength < 0 || fileSize > static_cast<DWORD>(fileLength) || _llseek(file, kFileHeaderSize, 0) != kFileHeaderSize) {
    _lclose(file);
    return nullptr;
  }
  const DWORD size = fileSize - kFileHeaderSize;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  BYTE* dib = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (dib == nullptr) {
    if (block) GlobalFree(block);
    _lclose(file);
    return nullptr;
  }
  const LONG got = _hread(file, dib, static_cast<LONG>(size));
  _lclose(file);
  // A short file, or a header the library does not take, is no image:
  // everything shown later must lie inside the block.
  if (got != static_cast<LONG>(size) || !velkat10::DibFits(dib, size)) {
    GlobalUnlock(block);
    GlobalFree(block);
    return nullptr;
  }
  return dib;
}

int WINAPI GETDIBSIZE(const void FAR* dib, LPRECT size) {
  const velkat10::DibLayout d = velkat10::ReadDibLayout(static_cast<const uint8_t*>(dib));
  size->left = 0;
  size->top = 0;
  size->right = d.width;
  size->bottom = d.height;
  return d.width;
}

LPVOID WINAPI GETDIBBITSADDR(const void FAR* dib) {
  if (dib == nullptr) return nullptr;
  const auto* p = static_cast<const uint8_t*>(dib);
  return const_cast<uint8_t*>(p + velkat10::ReadDibLayout(p).BitsOffset());
}

}  // extern "C"
