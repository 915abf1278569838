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

// The folders the plug-ins are in. They are built and installed beside the
// layer's libraries, wherever the program itself is: the folder this
// library was loaded from. A program that has the layer linked in is that
// library; its plug-ins are in its library folders (beside it in the build
// tree, the installed library folder once installed).
std::vector<std::string> PluginFolders() {
  const void* self = reinterpret_cast<const void*>(&PluginFolders);
  Dl_info info{};
  // The loader names the program as it was started, which need not be a
  // path: only a library's absolute name is taken.
  if (ImageOf(self) == modules::MainImage() || dladdr(self, &info) == 0 || !info.dli_fname ||
      info.dli_fname[0] != '/')
    return ProgramLibraryFolders();
  return {std::filesystem::path(info.dli_fname).parent_path().string()};
}

// Where `file` is: the first of the plug-in folders that holds it.
std::string PluginPath(const char* file) {
  const std::vector<std::string> folders = PluginFolders();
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
