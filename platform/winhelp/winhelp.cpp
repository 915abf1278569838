// WinHelp: finds the help file, reads it and shows the asked-for topic in
// the viewer. A bare file name is looked for where the program was started
// from, beside the program (in its data folder when installed), then in the
// Windows directory.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/winhelp.h"
#include "viewer.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Locate(LPCSTR helpFile) {
  std::error_code error;
  if (auto resolved = platform::ResolvePath(helpFile); resolved && fs::is_regular_file(*resolved, error))
    return resolved;
  const std::string text(helpFile);
  const bool bare = text.find_first_of("\\/:") == std::string::npos;
  if (!bare) return std::nullopt;
  for (const std::string& folder : {platform::ProgramDataFolder(), platform::RootFolder() + "/drive_c/WINDOWS"}) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + text;
    if (auto resolved = platform::ResolvePath(candidate.c_str()); resolved && fs::is_regular_file(*resolved, error))
      return resolved;
  }
  return std::nullopt;
}

std::optional<platform::help::HelpFile> Load(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return platform::help::ReadHelpFile(bytes.str());
}

}  // namespace

BOOL WINAPI WinHelp(HWND owner, LPCSTR helpFile, UINT command, uintptr_t data) {
  if (command == HELP_QUIT) {
    platform::help::CloseViewer();
    return TRUE;
  }
  if (!helpFile || !*helpFile) return FALSE;
  auto path = Locate(helpFile);
  auto file = path ? Load(*path) : std::nullopt;
  if (!file) {
    const std::string text = std::string(path ? "The help file " : "Cannot find the help file ") + helpFile +
                             (path ? " cannot be read." : ".");
    MessageBox(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  size_t topic = 0;
  if (command == HELP_KEY && data) {
    // An unknown keyword opens the first topic, the file's contents.
    if (const auto* found = file->Find(reinterpret_cast<LPCSTR>(data))) topic = static_cast<size_t>(found - file->topics.data());
  }
  platform::help::OpenViewer(std::move(*file), topic);
  return TRUE;
}
