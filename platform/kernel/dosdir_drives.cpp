// The Windows directories, the current drive and the current directory of
// every drive. The current drive's directory is the process's working
// directory; the others are remembered here as DOS paths.
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include "dosdir_paths.h"
#include "host_names.h"
#include "platform/dosdir.h"
#include "platform/kernel.h"
#include "platform/platform_ini.h"

namespace fs = std::filesystem;
namespace names = platform::names;

namespace {

// A drive's entry is filled in by _chdrive when that drive is left and by _chdir when a path names
// a drive other than the current one. The current drive's entry may be out of date, since its
// folder is read from the working directory instead.
struct DriveState {
  std::mutex lock;
  std::array<std::string, 26> folders;  // "\WAVES" per drive; empty: the root
};

DriveState& Drives() {
  static DriveState state;
  return state;
}

// The result tells the two outcomes apart. "C:\WINDOWS" has 10 characters: a size of 10 copies
// nothing and returns 11, the room needed with the terminator, while a size of 11 copies the text
// and returns 10.
UINT CopyOut(const std::string& text, LPSTR buffer, UINT size) {
  if (!buffer || size <= text.size()) return static_cast<UINT>(text.size() + 1);
  lstrcpyn(buffer, text.c_str(), size);
  return static_cast<UINT>(text.size());
}

// The range test comes first, so DriveFolder is asked only about 'A' to 'Z'.
bool Mapped(int index) { return index >= 0 && index < 26 && platform::DriveFolder(static_cast<char>('A' + index)); }

// Empty when the working directory cannot be read or lies under no mapped drive. The callers that
// need a folder or a drive then fall back to a root or to C:.
std::optional<std::string> CurrentDos() {
  std::error_code error;
  const fs::path here = fs::current_path(error);
  if (error) return std::nullopt;
  return platform::DosPathFromHost(here.string());
}

// Takes the state's lock itself, so a caller must not hold it already: std::mutex cannot be locked
// twice by one thread. The index must be 0 to 25.
std::string DosFolderOf(int index) {
  auto& state = Drives();
  std::lock_guard lock(state.lock);
  return state.folders[static_cast<size_t>(index)].empty() ? "\\" : state.folders[static_cast<size_t>(index)];
}

}  // namespace

namespace platform::dosdir {

int CurrentDriveIndex() {
  CurrentPlatformSettings();
  if (const auto here = CurrentDos()) return (*here)[0] - 'A';
  return 'C' - 'A';
}

std::string AbsoluteDos(const char* path) {
  std::string text = path ? path : "";
  // A leading '/' marks a host path. Past this line a '/' can be in front only after a drive
  // prefix was cut off, as in "D:/A".
  if (!text.empty() && text.front() == '/') return text;
  const int current = CurrentDriveIndex();
  int drive = current;
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
    drive = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
    text.erase(0, 2);
  }
  if (!text.empty() && (text.front() == '\\' || text.front() == '/')) return std::string(1, char('A' + drive)) + ":" + text;
  std::string folder;
  if (drive == current) {
    const auto here = CurrentDos();
    // The DOS path starts with its drive, so dropping two characters turns "C:\WAVES" into
    // "\WAVES", the form DosFolderOf also returns.
    folder = here ? here->substr(2) : "\\";
  } else {
    folder = DosFolderOf(drive);
  }
  // The root already ends in a backslash, other folders do not. With D: remembered in \WAVES,
  // "D:B" becomes "D:\WAVES\B".
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return std::string(1, char('A' + drive)) + ":" + folder + text;
}

std::optional<std::string> HostOf(const char* path) {
  // An empty path must stop here, because AbsoluteDos would turn it into the current directory.
  if (!path || !*path) return std::nullopt;
  CurrentPlatformSettings();
  return ResolvePath(AbsoluteDos(path).c_str());
}

}  // namespace platform::dosdir

using platform::dosdir::CurrentDriveIndex;

UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size) {
  platform::CurrentPlatformSettings();
  return CopyOut("C:\\WINDOWS", buffer, size);
}

UINT WINAPI GetSystemDirectory(LPSTR buffer, UINT size) {
  platform::CurrentPlatformSettings();
  return CopyOut("C:\\WINDOWS\\SYSTEM", buffer, size);
}

// Drives count from 0 for A: here, but from 1 in _getdrive and _chdrive. A mapped folder takes
// precedence over the CD-ROM letter.
UINT WINAPI GetDriveType(int drive) {
  const auto& settings = platform::CurrentPlatformSettings();
  if (Mapped(drive)) return DRIVE_FIXED;
  if (drive == settings.cdrom.letter - 'A') return DRIVE_REMOTE;
  return 0;
}

int _getdrive(void) { return CurrentDriveIndex() + 1; }

int _chdrive(int drive) {
  const int index = drive - 1;
  platform::CurrentPlatformSettings();
  if (!Mapped(index)) return -1;
  const int current = CurrentDriveIndex();
  if (index == current) return 0;
  // The old drive's folder has to be saved before chdir, which replaces the working directory it
  // is read from. The lock ends with this block, since DosFolderOf takes it again below.
  if (const auto here = CurrentDos()) {
    auto& state = Drives();
    std::lock_guard lock(state.lock);
    state.folders[static_cast<size_t>(current)] = here->substr(2);
  }
  const std::string letter(1, static_cast<char>('A' + index));
  auto host = platform::ResolvePath((letter + ":" + DosFolderOf(index)).c_str());
  if (!host || ::chdir(host->c_str()) != 0) {
    // The remembered folder is gone: the drive's root, as DOS would.
    host = platform::ResolvePath((letter + ":\\").c_str());
    if (!host || ::chdir(host->c_str()) != 0) return -1;
  }
  return 0;
}

char* _getdcwd(int drive, char* buffer, int maxlen) {
  // Drive 0 means the current drive and 1 means A:.
  const int index = drive == 0 ? CurrentDriveIndex() : drive - 1;
  if (!buffer || maxlen <= 0 || !Mapped(index)) {
    errno = EINVAL;
    return nullptr;
  }
  std::string text;
  if (index == CurrentDriveIndex()) {
    const auto here = CurrentDos();
    text = here ? *here : std::string(1, char('A' + index)) + ":\\";
  } else {
    text = std::string(1, char('A' + index)) + ":" + DosFolderOf(index);
  }
  // The terminator needs a place too: "C:\WAVES" has 8 characters and needs a maxlen of 9.
  if (static_cast<int>(text.size()) >= maxlen) {
    errno = ERANGE;
    return nullptr;
  }
  lstrcpyn(buffer, text.c_str(), maxlen);
  return buffer;
}

char* _getcwd(char* buffer, int maxlen) { return _getdcwd(0, buffer, maxlen); }

int _chdir(const char* path) {
  const auto host = platform::dosdir::HostOf(path);
  std::error_code error;
  if (!host || !fs::is_directory(*host, error)) {
    errno = ENOENT;
    return -1;
  }
  // Going back from the host path gives the folder in full, with relative parts and ".." resolved,
  // so the remembered text does not depend on where the program was.
  const auto dos = platform::DosPathFromHost(*host);
  if (!dos) {
    errno = ENOENT;
    return -1;
  }
  const int index = (*dos)[0] - 'A';
  // Only a path on the current drive moves the process. For another drive the folder is just
  // remembered until _chdrive goes there, and the current drive stays the same.
  if (index == CurrentDriveIndex()) return ::chdir(host->c_str()) == 0 ? 0 : -1;
  auto& state = Drives();
  std::lock_guard lock(state.lock);
  state.folders[static_cast<size_t>(index)] = dos->substr(2);
  return 0;
}

namespace platform {

std::string FullDosPath(const char* path) { return dosdir::AbsoluteDos(path); }

std::optional<std::string> DosPathFromHost(const std::string& hostPath) {
  CurrentPlatformSettings();
  std::error_code error;
  // Both sides of the comparison are made canonical, so links and ".." cannot hide that a path
  // lies inside a drive's folder. The weak form also accepts a path whose last parts do not exist
  // yet.
  const fs::path path = fs::weakly_canonical(hostPath, error);
  if (error) return std::nullopt;
  const std::string text = path.string();
  int best = -1;
  size_t bestLength = 0;
  for (int index = 0; index < 26; ++index) {
    const auto folder = DriveFolder(static_cast<char>('A' + index));
    if (!folder) continue;
    std::string base = fs::weakly_canonical(*folder, error).string();
    if (error) continue;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // The character after the base must be a separator, otherwise a drive at /srv/dos would also
    // claim /srv/dosbox.
    const bool inside = text == base || (text.starts_with(base) && (base == "/" || text[base.size()] == '/'));
    // The longest base wins when drives are nested: with C: at /srv/dos and D: at /srv/dos/cd, the
    // path /srv/dos/cd/A is D:\A. On equal lengths the earlier letter stays.
    if (inside && (best < 0 || base.size() > bestLength)) {
      best = index;
      bestLength = base.size();
    }
  }
  if (best < 0) return std::nullopt;
  std::string rest = names::Shown(text.substr(bestLength));
  for (char& c : rest)
    if (c == '/') c = '\\';
  // The rest is empty for the drive's own folder and lacks its separator when the base is "/":
  // "/home" leaves "home". The result therefore has at least the three characters of "X:\", which
  // IsDriveRoot counts on.
  if (rest.empty() || rest.front() != '\\') rest.insert(rest.begin(), '\\');
  return std::string(1, static_cast<char>('A' + best)) + ":" + rest;
}

}  // namespace platform
