// The root folder, the drive map and the path resolver. DOS paths are
// matched case-insensitively against what exists on the host, so programs
// that upper-case their file names still find the user's files.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "host_names.h"
#include "platform/charset.h"
#include "platform/kernel.h"

namespace fs = std::filesystem;
namespace names = platform::names;

namespace {

struct PathState {
  std::mutex mutex;
  std::string root;
  std::array<std::string, 26> drives;
};

PathState& State() {
  static PathState state;
  return state;
}

std::string DefaultRoot() {
  if (const char* root = std::getenv("MORVELO_ROOT"); root && *root) return root;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/morvelo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/morvelo";
  return "/tmp/morvelo";
}

void MakeRootFolders(const std::string& root) {
  std::error_code ignored;
  fs::create_directories(fs::path(root) / "drive_c" / "WINDOWS" / "SYSTEM", ignored);
}

std::vector<std::string> SplitComponents(std::string_view rest) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

fs::path Walk(fs::path base, const std::vector<std::string>& parts, size_t floor) {
  bool matching = true;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      // Never climb above the drive's root folder.
      if (std::distance(base.begin(), base.end()) > static_cast<std::ptrdiff_t>(floor)) base = base.parent_path();
      continue;
    }
    if (matching) {
      if (auto match = names::FindEntry(base, part)) {
        base /= *match;
        continue;
      }
      matching = false;
    }
    base /= names::HostForm(part);
  }
  return base;
}

}  // namespace

namespace platform {

const std::string& RootFolder() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.root.empty()) {
    state.root = DefaultRoot();
    MakeRootFolders(state.root);
  }
  return state.root;
}

void SetRootFolder(const std::string& hostFolder) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.root = hostFolder;
  state.drives = {};
  MakeRootFolders(hostFolder);
}

void SetDriveFolder(char letter, const std::string& hostFolder) {
  const int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (index < 0 || index >= 26) return;
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.drives[index] = hostFolder;
}

std::optional<std::string> DriveFolder(char letter) {
  const int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (index < 0 || index >= 26) return std::nullopt;
  const std::string root = RootFolder();
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.drives[index].empty()) return state.drives[index];
  if (index == 'C' - 'A') return root + "/drive_c";
  return std::nullopt;
}

std::optional<std::string> ResolvePath(const char* path) {
  if (!path || !*path) return std::nullopt;
  std::string_view text(path);

  if (text.front() == '/') {
    // A host path: used as it stands when it is plain ASCII, or UTF-8 as a
    // host program such as the command-line tool passes it; otherwise its
    // names are the program's Windows-1252 and are looked up as any others.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
        charset::IsUtf8BeyondAscii(text))
      return std::string(text);
    return Walk(fs::path("/"), SplitComponents(text), 1).string();
  }

  fs::path base;
  bool relative = false;
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
    auto drive = DriveFolder(text[0]);
    if (!drive) return std::nullopt;
    base = *drive;
    text.remove_prefix(2);
  } else if (text.front() == '\\') {
    auto drive = DriveFolder('C');
    if (!drive) return std::nullopt;
    base = *drive;
  } else {
    std::error_code error;
    base = fs::current_path(error);
    if (error) return std::nullopt;
    relative = true;
  }
  // A drive path stays inside its drive's folder; a relative path may climb
  // like any host path.
  const size_t floor = relative ? 1 : static_cast<size_t>(std::distance(base.begin(), base.end()));
  return Walk(base, SplitComponents(text), floor).string();
}

}  // namespace platform
