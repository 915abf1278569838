// Opening the layer's host plug-ins: shared objects built beside the
// layer's libraries, loaded on first use and kept for the process.
#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/module.h"

namespace platform {
namespace {

// The folder this library was loaded from: the plug-ins are built and
// installed beside it, wherever the program itself is.
std::string LayerFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&LayerFolder), &info) == 0 || !info.dli_fname) return ProgramFolder();
  return std::filesystem::path(info.dli_fname).parent_path().string();
}

}  // namespace

void* HostPluginEntry(const char* file, const char* entry, std::string* whyNot) {
  static std::mutex mutex;
  static std::map<std::string, void*> opened;
  std::lock_guard lock(mutex);
  void*& handle = opened[file];
  if (!handle) {
    const std::string path = (std::filesystem::path(LayerFolder()) / file).string();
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
