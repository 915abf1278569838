// Drives and directories as DOS and its C library gave them to programs:
// the Windows directories, the current drive and the current directory of
// each drive, directory creation and removal, directory search (also of
// directories) and file times. The current directory of the current drive
// is the process's working directory, so relative paths everywhere agree
// with _getcwd.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/windef.h"

#pragma GCC visibility push(default)

// "C:\WINDOWS" and "C:\WINDOWS\SYSTEM". Returns the length, or the size
// needed (with the terminating zero) when the buffer is too small.
UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size);
UINT WINAPI GetSystemDirectory(LPSTR buffer, UINT size);

constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
// For drive 0 = A:, 1 = B: ...: DRIVE_FIXED for a mapped folder,
// DRIVE_REMOTE for the CD letter (CD drives under the DOS CD extensions
// reported themselves as network drives), 0 for a letter with no drive.
UINT WINAPI GetDriveType(int drive);

// Drives are numbered 1 = A:, 2 = B:, 3 = C: ...
int _getdrive(void);
// 0 on success, -1 for a drive that is not mapped.
int _chdrive(int drive);
// "C:\WAVES" for drive 3, the current drive for 0; null when the drive is
// not mapped or the buffer (maxlen characters with the zero) is too small.
char* _getdcwd(int drive, char* buffer, int maxlen);
char* _getcwd(char* buffer, int maxlen);
// Changes the current directory of the path's drive (the current drive
// stays the current drive). 0 on success, -1 on failure.
int _chdir(const char* path);
// One level; 0 on success, -1 when it exists, its parent is missing, or the
// host refuses.
int _mkdir(const char* path);
int _rmdir(const char* path);

// ---- Directory search ------------------------------------------------------

constexpr unsigned _A_NORMAL = 0x00;
constexpr unsigned _A_RDONLY = 0x01;
constexpr unsigned _A_HIDDEN = 0x02;  // host names starting with a dot
constexpr unsigned _A_SYSTEM = 0x04;
constexpr unsigned _A_VOLID = 0x08;
constexpr unsigned _A_SUBDIR = 0x10;
constexpr unsigned _A_ARCH = 0x20;

// DOS search results. The name holds the host name whole, even past 8.3.
// The search state lives in the structure itself, so a search that is
// never finished holds nothing.
struct _find_t {
  char attrib;
  unsigned short wr_time;  // DOS packed local time: hours<<11 | minutes<<5 | seconds/2
  unsigned short wr_date;  // (year-1980)<<9 | month<<5 | day
  LONG size;
  char name[MAX_PATH];
  // Search state.
  char folder_[MAX_PATH];
  char pattern_[MAX_PATH];
  unsigned attributes_;
};

// 0 when an entry was found, else the DOS error: 2 nothing matches, 3 the
// folder does not exist, 18 no more entries. Wildcards * and ? match
// without regard to case; "*.*" matches every name, also names without a
// dot. Directories (with "." and ".." below a drive's root) come only when
// _A_SUBDIR is asked for, hidden entries only with _A_HIDDEN.
unsigned _dos_findfirst(const char* path, unsigned attributes, struct _find_t* found);
unsigned _dos_findnext(struct _find_t* found);

constexpr unsigned DOSERR_NO_MORE_FILES = 18;

// ---- File times and sizes -----------------------------------------------------

constexpr unsigned short _S_IFDIR = 0x4000;
constexpr unsigned short _S_IFREG = 0x8000;
constexpr unsigned short _S_IREAD = 0x0100;
constexpr unsigned short _S_IWRITE = 0x0080;

// As the C library of the original filled it: times in seconds since 1970,
// signed 32-bit. The host's <sys/stat.h> may define st_mtime and the others
// as macros for st_mtim.tv_sec; the members answer to both spellings.
#pragma push_macro("st_atime")
#pragma push_macro("st_mtime")
#pragma push_macro("st_ctime")
#undef st_atime
#undef st_mtime
#undef st_ctime
struct _stat {
  unsigned short st_mode;
  short st_dev;  // drive number, 0 = A:
  LONG st_size;
  union {
    LONG st_atime;
    struct {
      LONG tv_sec;
    } st_atim;
  };
  union {
    LONG st_mtime;
    struct {
      LONG tv_sec;
    } st_mtim;
  };
  union {
    LONG st_ctime;
    struct {
      LONG tv_sec;
    } st_ctim;
  };
};
#pragma pop_macro("st_ctime")
#pragma pop_macro("st_mtime")
#pragma pop_macro("st_atime")

// 0 on success, -1 when the path does not exist. The C library names the
// function and its record alike, as the host's stat does; callers write
// `struct _stat` for the record, so the function hiding the record's
// constructor costs nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
int _stat(const char* path, struct _stat* info);
#pragma GCC diagnostic pop

namespace platform {

// A DOS path made whole with the current drive and that drive's current
// directory: "\A" on drive E: is "E:\A", "D:B" is B in the current
// directory of D:, "C:" is that of C:. Host paths stay as they are.
std::string FullDosPath(const char* path);

// The DOS form of a host path: the drive whose folder holds it (the most
// specific one) and the rest with backslashes, case as on the host.
std::optional<std::string> DosPathFromHost(const std::string& hostPath);

}  // namespace platform

#pragma GCC visibility pop
