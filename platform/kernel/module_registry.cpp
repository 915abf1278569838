// Which image a table or an address belongs to, the tables generated code
// registers, and the module table itself. An image is identified by the
// dynamic linker's own record of it, so code linked into the program and
// libraries opened later are told apart exactly.
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "module_table.h"
#include "platform/msgbox.h"

// The window layer provides MessageBox; a process without it (a host tool
// linking only the kernel) reports on standard error instead.
extern int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) __attribute__((weak));

namespace platform::modules {
namespace {

// One lock guards all three lists. It is recursive because LoadLibrary calls dlclose while holding
// it, and the registrations of the closing library take it again in their destructors. Modules are
// held by pointer so that a Module* survives growth of the vector.
struct Registry {
  std::recursive_mutex lock;
  std::vector<std::pair<ImageId, const ExportTable*>> exports;
  std::vector<std::pair<ImageId, const ImportTable*>> imports;
  std::vector<std::unique_ptr<Module>> modules;
  // Handles stay above HINSTANCE_ERROR and are not reused while others are
  // free, so a stale handle rarely names a new module.
  HINSTANCE next = 0x40;
};

Registry& State() {
  // Built on first use, because registrations may run during static initialization, before this
  // file's own globals would exist. Having been completed inside the first registration, it also
  // outlives static registrations at exit.
  static Registry registry;
  return registry;
}

std::string FileStem(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  return Upper(stem);
}

HINSTANCE NewHandle(Registry& state) {
  constexpr HINSTANCE kStep = 0x10;
  // 0x10000 / 0x10 gives 4096 tries, from 0x40 on: 0x40, 0x50, 0x60. If the addition wraps to a
  // small value, counting resumes at 0x40, which keeps 0 and the error codes from being handed
  // out.
  for (int tries = 0; tries < 0x10000 / kStep; ++tries) {
    const HINSTANCE candidate = state.next;
    state.next = static_cast<HINSTANCE>(state.next + kStep);
    if (state.next < 0x40) state.next = 0x40;
    const bool used = std::any_of(state.modules.begin(), state.modules.end(),
                                  [&](const auto& m) { return m->handle == candidate; });
    if (!used) return candidate;
  }
  return 0;
}

}  // namespace

// The Find functions, AddModule, RemoveModule and the table lookups do not lock; their callers
// hold this. A Module* is good only while it is held: after unlocking, find the module again by
// handle.
std::recursive_mutex& TableLock() { return State().lock; }

std::string Upper(std::string text) {
  // The cast keeps characters above 127 from reaching toupper as negative values, which it does
  // not allow.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

Module* FindModule(HINSTANCE handle) {
  if (!handle) return nullptr;
  for (auto& module : State().modules)
    if (module->handle == handle) return module.get();
  return nullptr;
}

Module* FindModuleByImage(ImageId image) {
  for (auto& module : State().modules)
    if (module->image == image) return module.get();
  return nullptr;
}

Module* FindModuleByName(const std::string& name) {
  // For tools.dll both the whole name and the stem TOOLS are compared, so a module is found with
  // or without the extension.
  std::string wanted = std::filesystem::path(name).filename().string();
  const std::string stem = FileStem(wanted);
  for (auto& module : State().modules) {
    if (strcasecmp(module->name.c_str(), wanted.c_str()) == 0) return module.get();
    if (strcasecmp(module->name.c_str(), stem.c_str()) == 0) return module.get();
  }
  return nullptr;
}

Module& AddModule(ImageId image, const std::string& hostPath) {
  auto& state = State();
  auto module = std::make_unique<Module>();
  module->handle = NewHandle(state);
  module->image = image;
  module->hostPath = hostPath;
  const ExportTable* exports = ExportsOf(image);
  // The name in a registered export table wins over the file name, so tables have to be registered
  // before the module is added.
  module->name = exports && exports->module && *exports->module ? Upper(exports->module) : FileStem(hostPath);
  state.modules.push_back(std::move(module));
  return *state.modules.back();
}

// Destroys the record, so pointers to it end here. An unknown handle changes nothing.
void RemoveModule(HINSTANCE handle) {
  auto& modules = State().modules;
  modules.erase(std::remove_if(modules.begin(), modules.end(), [&](const auto& m) { return m->handle == handle; }),
                modules.end());
}

const ExportTable* ExportsOf(ImageId image) {
  for (const auto& [owner, table] : State().exports)
    if (owner == image) return table;
  return nullptr;
}

// An image has one import table per library it uses, hence a list, where ExportsOf stops at the
// first match.
std::vector<const ImportTable*> ImportsOf(ImageId image) {
  std::vector<const ImportTable*> tables;
  for (const auto& [owner, table] : State().imports)
    if (owner == image) tables.push_back(table);
  return tables;
}

// For morvelo_bind_slot, which knows a slot's address but not yet whose it is.
std::vector<const ImportTable*> AllImports() {
  std::vector<const ImportTable*> tables;
  for (const auto& [owner, table] : State().imports) tables.push_back(table);
  return tables;
}

ImageId MainImage() {
  static ImageId main = [] {
    // A null name opens the program itself. The result is kept, so the reference is taken once and
    // never given back.
    void* self = dlopen(nullptr, RTLD_NOW);
    struct link_map* map = nullptr;
    if (self && dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
    return static_cast<ImageId>(map);
  }();
  return main;
}

std::string ImageFile(ImageId image) {
  std::error_code error;
  // The linker records the main program with an empty name, so its path comes from /proc instead.
  if (!image || image == MainImage()) {
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
  }
  const auto* map = static_cast<const struct link_map*>(image);
  if (!map->l_name || !*map->l_name) return {};
  auto canonical = std::filesystem::weakly_canonical(map->l_name, error);
  return error ? std::string(map->l_name) : canonical.string();
}

void* SymbolInImage(const Module& module, const char* symbol) {
  if (!symbol || !*symbol) return nullptr;
  void* where = module.library ? module.library : RTLD_DEFAULT;
  void* address = dlsym(where, symbol);
  // dlsym also searches a library's dependencies, and RTLD_DEFAULT the whole process. Without this
  // test a library lacking LibMain could be given the one of a library it needs.
  if (!address || ImageOf(address) != module.image) return nullptr;
  return address;
}

void Report(const std::string& text, const std::string& caption) {
  if (MessageBox) {
    MessageBox(0, text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

}  // namespace platform::modules

namespace platform {

using namespace modules;

ImageId ImageOf(const void* address) {
  Dl_info info{};
  struct link_map* map = nullptr;
  // Any address inside the image will do: a procedure, an import slot or a table.
  if (!address || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return nullptr;
  return map;
}

HINSTANCE InstanceOf(const void* address) {
  const ImageId image = ImageOf(address);
  if (!image) return 0;
  std::lock_guard lock(TableLock());
  if (Module* module = FindModuleByImage(image)) return module->handle;
  // Code that LoadLibrary did not open gets its record on first asking. It holds no dlopen
  // reference, so FreeLibrary leaves it alone.
  return AddModule(image, ImageFile(image)).handle;
}

ImageId ModuleImage(HINSTANCE handle) {
  std::lock_guard lock(TableLock());
  const Module* module = FindModule(handle);
  return module ? module->image : nullptr;
}

ExportRegistration::ExportRegistration(const ExportTable& table) : table_(&table) {
  auto& state = State();
  std::lock_guard lock(state.lock);
  // The table's own address tells which image it belongs to. Only the pointer is kept, so the
  // table must outlive its registration.
  state.exports.emplace_back(ImageOf(table_), table_);
}

ExportRegistration::~ExportRegistration() {
  auto& state = State();
  std::lock_guard lock(state.lock);
  // Run when a library is unloaded, this keeps the list from pointing into memory that is gone.
  std::erase_if(state.exports, [&](const auto& entry) { return entry.second == table_; });
}

ImportRegistration::ImportRegistration(const ImportTable& table) : table_(&table) {
  auto& state = State();
  std::lock_guard lock(state.lock);
  state.imports.emplace_back(ImageOf(table_), table_);
}

ImportRegistration::~ImportRegistration() {
  auto& state = State();
  std::lock_guard lock(state.lock);
  std::erase_if(state.imports, [&](const auto& entry) { return entry.second == table_; });
}

}  // namespace platform
