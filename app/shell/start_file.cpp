// The sound Morvelo starts with: a file named on the command line (a file
// manager opening a .wav with Morvelo), and, for an installed copy started
// anywhere, the demo sound in its data folder as the first proposal.
#include <filesystem>
#include <string>

#include "platform/dosdir.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "shell/startup.h"

namespace {

constexpr const char* kDemoSound = "DEFAULT.WAV";

bool Exists(LPCSTR path) {
  OFSTRUCT info;
  return OpenFile(path, &info, OF_EXIST) != HFILE_ERROR;
}

// The first argument of the command line the layer joined, quotes removed.
std::string FirstArgument(LPCSTR commandLine) {
  std::string_view line = commandLine ? commandLine : "";
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty()) return {};
  if (line.front() == '"') {
    line.remove_prefix(1);
    return std::string(line.substr(0, line.find('"')));
  }
  return std::string(line.substr(0, line.find_first_of(" \t")));
}

// The DOS form of a path from the host (absolute, or relative to the folder
// the program was started in), so the file dialogs propose its folder; a
// DOS path, or one that names nothing, stays as it is.
std::string ProgramPath(const std::string& path) {
  const auto host = platform::ResolvePath(path.c_str());
  if (!host) return path;
  return platform::DosPathFromHost(*host).value_or(path);
}

}  // namespace

void FindDemoSound(void) {
  // Only an installed copy keeps its data apart from the program; in the
  // build tree the program is started beside the demo sound.
  const std::string data = platform::ProgramDataFolder();
  if (data == platform::ProgramFolder()) return;
  if (lstrcmpi(currentFilePath, kDemoSound) != 0 || Exists(kDemoSound)) return;
  const std::string installed = ProgramPath((std::filesystem::path(data) / kDemoSound).string());
  if (installed.size() < sizeof currentFilePath && Exists(installed.c_str())) lstrcpy(currentFilePath, installed.c_str());
}

void OpenCommandLineFile(LPCSTR commandLine) {
  const std::string argument = FirstArgument(commandLine);
  if (argument.empty()) return;
  const std::string path = ProgramPath(argument);
  if (path.size() >= sizeof currentFilePath) {
    MessageBox(mainWindow, "The file name is too long.", "Morvelo", MB_ICONEXCLAMATION);
    return;
  }
  // As Open does: the file becomes the current one only when it loads.
  char kept[sizeof currentFilePath];
  lstrcpy(kept, currentFilePath);
  lstrcpy(currentFilePath, path.c_str());
  if (!LoadCurrentFile()) lstrcpy(currentFilePath, kept);
}
