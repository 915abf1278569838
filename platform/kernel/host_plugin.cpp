// Opening the layer's host plug-ins: shared objects built beside the
// layer's libraries, loaded on first use and kept for the process.
#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "module_table.h"
#include "platform/module.h"

namespace platform {
namespace {

// The folder this library was loaded from: the plug-ins are built and
// installed beside it, wherever the program itself is. A program that has
// the layer linked in is the library (the loader names it as it was
// started, which need not be a path): its own folder.
std::string LayerFolder() {
  const void* self = reinterpret_cast<const void*>(&LayerFolder);
  if (ImageOf(self) == modules::MainImage()) return ProgramFolder();
  Dl_info info{};
  if (dladdr(self, &info) == 0 || !info.dli_fname || info.dli_fname[0] != '/') return ProgramFolder();
  return std::filesystem::path(info.dli_fname).parent_path().string();
}

// Where `file` is: beside the layer's libraries, else in the program's
// library folders, which is where a program that has the layer linked in
// finds the plug-ins once installed.
std::string PluginPath(const char* file) {
  std::vector<std::string> folders{LayerFolder()};
  for (const std::string& folder : ProgramLibraryFolders()) folders.push_back(folder);
  std::error_code error;
  for (const std::string& folder : folders) {
    const std::filesystem::path path = std::filesystem::path(folder) / file;
    if (std::filesystem::exists(path, error)) return path.string();
  }
  return (std::filesystem::path(folders.front()) / file).string();
}

}  // namespace

void* HostPluginEntry(const char* file, const char* entry, std::string* whyNot) {
  static std::mutex mutex;
  static std::map<std::string, void*> opened;
  std::lock_guard lock(mutex);
  void*& handle = opened[file];
  if (!handle) {
    const std::string path = PluginPath(file);
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      if (whyNot) *whyNot = error ? error : path + ": cannot be loaded";
      return nullptr;
    }
  }
  void* address = dlsym(handle, entry);
  if (!address && whyNot) *whyNot = std::string(file) + " has no " + entry;
  return address;
}

}  // namespace platform
