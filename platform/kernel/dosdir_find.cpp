// Directory search in the DOS manner. Entries come in byte order of their
// shown names and the search resumes after the last name it returned, so it
// needs no handle and survives files coming and going between calls.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dosdir_paths.h"
#include "host_names.h"
#include "platform/dosdir.h"
#include "platform/kernel.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kFileNotFound = 2;
constexpr unsigned kPathNotFound = 3;

// Matches without regard to case. After a '*' the rest of the pattern is tried at each later
// position of the name: for "*.WAV" and "A.B.WAV" the first dot fails and the second one matches.
bool Glob(const char* pattern, const char* name) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      if (!*pattern) return true;
      for (; *name; ++name)
        if (Glob(pattern, name)) return true;
      return Glob(pattern, name);
    }
    // A '?' stands for exactly one character, so "A?" does not match "A".
    if (!*name) return false;
    if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) != std::tolower(static_cast<unsigned char>(*name)))
      return false;
  }
  return *name == '\0';
}

bool Matches(const std::string& pattern, const std::string& name) {
  // "*.*" must be caught before Glob, which would insist on a dot in the name.
  if (pattern == "*.*" || pattern == "*") return true;
  if (Glob(pattern.c_str(), name.c_str())) return true;
  // "README.*" also names README: DOS gave every name an extension, empty or not.
  if (pattern.size() >= 2 && pattern.ends_with(".*") && name.find('.') == std::string::npos)
    return Glob(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

void DosTime(time_t when, unsigned short& date, unsigned short& time) {
  std::tm local{};
  localtime_r(&when, &local);
  // The year has seven bits counted from 1980, so 2107 is the last that fits.
  const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
  // Year, month and day share one word: 17 May 1997 gives 17 << 9 | 5 << 5 | 17 = 8881. The time
  // below keeps seconds in steps of two: 14:30:20 gives 14 << 11 | 30 << 5 | 10 = 29642.
  date = static_cast<unsigned short>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time = static_cast<unsigned short>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

bool IsDriveRoot(const std::string& hostFolder) {
  const auto dos = platform::DosPathFromHost(hostFolder);
  // Only a root such as "C:\" is three characters long.
  return dos && dos->size() == 3;
}

void Fill(struct _find_t* found, const std::string& folder, const std::string& name, const std::string& host,
          const struct stat& info) {
  const bool directory = S_ISDIR(info.st_mode);
  unsigned attributes = directory ? _A_SUBDIR : _A_NORMAL;
  if (name.front() == '.' && name != "." && name != "..") attributes |= _A_HIDDEN;
  // The permission test needs the host name, while the record receives the shown one.
  if (::access((folder + "/" + host).c_str(), W_OK) != 0) attributes |= _A_RDONLY;
  found->attrib = static_cast<char>(attributes);
  found->size = directory ? 0 : static_cast<LONG>(std::min<off_t>(info.st_size, 0x7FFFFFFF));
  DosTime(info.st_mtime, found->wr_date, found->wr_time);
  lstrcpyn(found->name, name.c_str(), sizeof found->name);
}

// All the search state is in the record: folder, pattern, attributes and the last name returned.
// Each call reads and sorts the folder afresh, so the caller must hand the record back with its
// name unchanged.
unsigned Next(struct _find_t* found, unsigned notFound) {
  const std::string folder = found->folder_;
  const std::string pattern = found->pattern_;
  const unsigned wanted = found->attributes_;
  // Shown names (what the program sees and matches) with their host names.
  std::vector<std::pair<std::string, std::string>> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string host = entry.path().filename().string();
    names.emplace_back(platform::names::Shown(host), host);
  }
  // A folder that cannot be opened makes the loop above run zero times, so this test keeps it
  // apart from a search without a match.
  if (error) return kPathNotFound;
  // The directory iterator leaves out "." and "..", so they are added by hand, except in a drive's
  // root, which has neither in DOS.
  if ((wanted & _A_SUBDIR) && !IsDriveRoot(folder)) {
    names.emplace_back(".", ".");
    names.emplace_back("..", "..");
  }
  std::sort(names.begin(), names.end());
  // An empty name means a first search, which starts at the beginning of the list.
  const std::string after = found->name[0] ? found->name : "";
  for (const auto& [name, host] : names) {
    if (!after.empty() && name <= after) continue;
    if (!Matches(pattern, name)) continue;
    struct stat info {};
    // stat follows links, so a dangling link is passed over, as is an entry removed since the
    // folder was read.
    if (::stat((folder + "/" + host).c_str(), &info) != 0) continue;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
    // Attributes widen the search: ordinary files are returned whatever was asked for, directories
    // and dot names only on request.
    if (S_ISDIR(info.st_mode) && !(wanted & _A_SUBDIR)) continue;
    if (name.front() == '.' && name != "." && name != ".." && !(wanted & _A_HIDDEN)) continue;
    Fill(found, folder, name, host, info);
    return 0;
  }
  return notFound;
}

}  // namespace

unsigned _dos_findfirst(const char* path, unsigned attributes, struct _find_t* found) {
  if (!found || !path || !*path) return kFileNotFound;
  // Clearing the name makes Next start at the first entry. If a later check fails, the empty
  // folder_ makes _dos_findnext report that there are no more files.
  std::memset(found, 0, sizeof *found);
  const std::string whole = platform::dosdir::AbsoluteDos(path);
  const auto cut = whole.find_last_of("\\/");
  // The separator stays on the folder: "C:\*.WAV" must search "C:\", because a bare "C:" means
  // that drive's current directory.
  const std::string folder = cut == std::string::npos ? whole : whole.substr(0, cut + 1);
  const std::string pattern = cut == std::string::npos ? "" : whole.substr(cut + 1);
  if (pattern.empty()) return kPathNotFound;
  const auto host = platform::dosdir::HostOf(folder.c_str());
  std::error_code error;
  if (!host || !fs::is_directory(*host, error)) return kPathNotFound;
  // Texts that do not fit are refused, since a shortened folder or pattern would search for
  // something else.
  if (host->size() >= sizeof found->folder_ || pattern.size() >= sizeof found->pattern_) return kPathNotFound;
  lstrcpyn(found->folder_, host->c_str(), sizeof found->folder_);
  lstrcpyn(found->pattern_, pattern.c_str(), sizeof found->pattern_);
  found->attributes_ = attributes;
  return Next(found, kFileNotFound);
}

unsigned _dos_findnext(struct _find_t* found) {
  if (!found || !found->folder_[0]) return DOSERR_NO_MORE_FILES;
  return Next(found, DOSERR_NO_MORE_FILES);
}
