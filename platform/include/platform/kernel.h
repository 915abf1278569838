// KERNEL: memory blocks, raw file access and path handling, as the programs
// call them. The layer's own extensions (root folder, drive map, test
// hooks) are in namespace platform at the end.
#pragma once

#include <optional>
#include <string>

#include "platform/windef.h"

// ---- Global and local memory ------------------------------------------------

#pragma GCC visibility push(default)

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
void FAR* WINAPI GlobalLock(HGLOBAL mem);
BOOL WINAPI GlobalUnlock(HGLOBAL mem);
HGLOBAL WINAPI GlobalFree(HGLOBAL mem);  // 0 on success, the handle on failure
DWORD WINAPI GlobalSize(HGLOBAL mem);
HGLOBAL WINAPI GlobalHandle(const void FAR* p);
DWORD WINAPI GlobalCompact(DWORD minFree);
DWORD WINAPI GetFreeSpace(UINT flags);

HLOCAL WINAPI LocalAlloc(UINT flags, UINT bytes);
HLOCAL WINAPI LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags);
void NEAR* WINAPI LocalLock(HLOCAL mem);
BOOL WINAPI LocalUnlock(HLOCAL mem);
HLOCAL WINAPI LocalFree(HLOCAL mem);  // 0 on success
UINT WINAPI LocalSize(HLOCAL mem);

// ---- Raw file access ---------------------------------------------------------

constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
constexpr int OF_SHARE_COMPAT = 0x0000;
constexpr int OF_SHARE_EXCLUSIVE = 0x0010;
constexpr int OF_SHARE_DENY_WRITE = 0x0020;
constexpr int OF_SHARE_DENY_READ = 0x0030;
constexpr int OF_SHARE_DENY_NONE = 0x0040;
constexpr int OF_PARSE = 0x0100;
constexpr int OF_DELETE = 0x0200;
constexpr int OF_VERIFY = 0x0400;
constexpr int OF_CANCEL = 0x0800;
constexpr int OF_CREATE = 0x1000;
constexpr int OF_PROMPT = 0x2000;
constexpr int OF_EXIST = 0x4000;
constexpr int OF_REOPEN = 0x8000;

constexpr int READ = 0;
constexpr int WRITE = 1;
constexpr int READ_WRITE = 2;

constexpr int OFS_MAXPATHNAME = MAX_PATH;

struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;

HFILE WINAPI _lopen(LPCSTR path, int mode);
HFILE WINAPI _lcreat(LPCSTR path, int attribute);
UINT WINAPI _lread(HFILE file, void FAR* buffer, UINT bytes);  // HFILE_ERROR as UINT on failure
UINT WINAPI _lwrite(HFILE file, const void FAR* buffer, UINT bytes);
LONG WINAPI _hread(HFILE file, void FAR* buffer, LONG bytes);
LONG WINAPI _hwrite(HFILE file, const void FAR* buffer, LONG bytes);
LONG WINAPI _llseek(HFILE file, LONG offset, int origin);  // origin 0 start, 1 current, 2 end
HFILE WINAPI _lclose(HFILE file);                          // 0 on success
HFILE WINAPI OpenFile(LPCSTR path, OFSTRUCT FAR* info, UINT style);

// DOS error codes the layer reports in OFSTRUCT::nErrCode.
constexpr UINT DOSERR_FILE_NOT_FOUND = 2;
constexpr UINT DOSERR_PATH_NOT_FOUND = 3;
constexpr UINT DOSERR_ACCESS_DENIED = 5;

// ---- Strings -------------------------------------------------------------------

int WINAPI lstrlen(LPCSTR s);
LPSTR WINAPI lstrcpy(LPSTR dst, LPCSTR src);
LPSTR WINAPI lstrcpyn(LPSTR dst, LPCSTR src, int size);  // at most size-1 characters, always terminated
LPSTR WINAPI lstrcat(LPSTR dst, LPCSTR src);
int WINAPI lstrcmp(LPCSTR a, LPCSTR b);
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b);
int wsprintf(LPSTR out, LPCSTR format, ...);  // at most 1024 characters, as the original

// a * b / c with a 64-bit intermediate, rounded; -1 when c is 0.
int WINAPI MulDiv(int a, int b, int c);

// ---- Layer extensions ------------------------------------------------------------

namespace platform {

// The layer's root folder: $MORVELO_ROOT, else morvelo/ under the user's XDG
// data folder. Created on first use.
const std::string& RootFolder();
// Tests point the layer at a folder of their own.
void SetRootFolder(const std::string& hostFolder);

// Drive letters map to host folders. C: is the root's drive_c/ unless set.
void SetDriveFolder(char letter, const std::string& hostFolder);
std::optional<std::string> DriveFolder(char letter);

// Resolves a DOS path (C:\WAVES\SONG.WAV, \WAVES\X.WAV, relative) or a host
// path to a host path. Every existing component is matched
// case-insensitively; components that do not exist yet are kept as written
// so that a file can be created. nullopt when the drive is unknown or the
// path is empty.
std::optional<std::string> ResolvePath(const char* path);

// A file with no name for a program's scratch data: in memory
// (memfd_create), else an unlinked file in $XDG_RUNTIME_DIR; never in a
// folder of the user's. Opened for reading and writing, gone when closed.
// HFILE_ERROR when neither can be had.
HFILE CreateAnonymousFile(const char* purpose);

// Reads or writes bytes at a file offset, leaving the file position where it
// was, so that threads can share one handle. Bytes done (a read stops short
// at the end of the file), HFILE_ERROR on failure; a failed write spoils a
// replacement as _hwrite's does.
LONG ReadFileAt(HFILE file, LONG offset, void FAR* buffer, LONG bytes);
LONG WriteFileAt(HFILE file, LONG offset, const void FAR* buffer, LONG bytes);

// Sets disk space aside for a file that will grow to `bytes`, without
// changing its length, so that writing it costs less; false where the file
// system can't (nothing is changed then).
bool ReserveFileSpace(HFILE file, LONG bytes);

// The processors this process may run on (its affinity), 1 at least.
unsigned UsableProcessors();

// Test hook: the next `count` allocations of global or local memory fail,
// as on a machine out of memory.
void FailNextAllocations(int count);

}  // namespace platform

#include "platform/dosdir.h"
#include "platform/module.h"
#include "platform/profile.h"
#include "platform/resources.h"

#pragma GCC visibility pop
