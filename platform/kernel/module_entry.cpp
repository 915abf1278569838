// The program entry as the OS called it: settings and drive map first, the
// program made a module with its imports bound, the previous-instance lock,
// then WinMain with instance, previous instance, command line and show
// command.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>

#include "host_names.h"
#include "module_table.h"
#include "platform/kernel.h"
#include "platform/platform_ini.h"

namespace fs = std::filesystem;
using namespace platform::modules;

namespace {

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

// Held open for the life of the process: the lock goes with it, also when
// the program crashes.
class InstanceLock {
 public:
  explicit InstanceLock(const std::string& module) {
    std::error_code error;
    const fs::path folder = platform::RunFolder();
    fs::create_directories(folder, error);
    fd_ = ::open((folder / (module + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) held_ = errno == EWOULDBLOCK;
  }
  ~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  bool HeldElsewhere() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// The arguments joined as the OS passed them, in the programs' character
// set: a file name from the host reads as the file lists show it.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    const std::string arg = platform::names::Shown(argv[i] ? argv[i] : "");
    if (arg.empty() || arg.find_first_of(" \t") != std::string::npos) line += '"' + arg + '"';
    else line += arg;
  }
  return line;
}

}  // namespace

namespace platform {

std::string ProgramFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::current_path(error).string();
  return exe.parent_path().string();
}

std::vector<std::string> ProgramLibraryFolders() {
  const fs::path program = ProgramFolder();
  std::vector<std::string> folders{program.string()};
  std::error_code error;
  const fs::path installed = (program / kInstalledLibraryFolder).lexically_normal();
  if (fs::is_directory(installed, error)) folders.push_back(installed.string());
  return folders;
}

std::string ProgramDataFolder() {
  const fs::path program = ProgramFolder();
  std::error_code error;
  const fs::path installed = (program / kInstalledDataFolder).lexically_normal();
  return fs::is_directory(installed, error) ? installed.string() : program.string();
}

std::string RunFolder() {
  // Named after the root, so copies using other roots (tests, a second
  // user profile) never take each other for a running copy.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    return (fs::path(runtime) / ("morvelo-" + std::to_string(std::hash<std::string>{}(RootFolder())))).string();
  return (fs::path(RootFolder()) / "run").string();
}

int RunProgram(WinMainProc winMain, int argc, char** argv) {
  const PlatformSettings& settings = CurrentPlatformSettings();
  if (!settings.problems.empty()) {
    std::string text;
    for (const auto& problem : settings.problems) text += problem + "\n";
    Report(text + "The defaults are used for these settings.", "PLATFORM.INI");
  }

  const HINSTANCE self = InstanceOf(reinterpret_cast<const void*>(winMain));
  if (!self) return 1;
  if (!BindImports(self)) return 1;

  std::string name;
  {
    std::lock_guard lock(TableLock());
    if (const Module* module = FindModule(self)) name = module->name;
  }
  const InstanceLock instanceLock(name);
  const HINSTANCE previous = instanceLock.HeldElsewhere() ? kPreviousInstance : 0;

  std::string commandLine = CommandLine(argc, argv);
  const int code = winMain(self, previous, commandLine.data(), kShowNormal);
  ReleaseImports(self);
  return code;
}

}  // namespace platform
