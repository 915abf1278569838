// LoadLibrary, FreeLibrary and the lookups on loaded modules. A library is
// a shared object found beside the program (or in the Windows folders); its
// start-up LibMain runs after its imports are bound, and WEP runs before it
// is closed.
#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "module_table.h"
#include "platform/resources.h"
#include "platform/dosdir.h"
#include "platform/kernel.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::modules;

namespace {

using LibMainProc = int(PASCAL*)(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);
using WepProc = int(PASCAL*)(int code);

// An ordinal travels in the pointer value itself, so this must be asked before the name is read as
// text.
bool IsOrdinal(LPCSTR name) { return IS_INTRESOURCE(name); }

// The entry of `folder` named like `wanted`, ignoring case.
std::optional<fs::path> MatchInFolder(const fs::path& folder, const std::string& wanted) {
  // A folder that cannot be opened gives an empty range instead of an exception, so it counts as
  // no match and the search moves on.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    if (strcasecmp(entry.path().filename().c_str(), wanted.c_str()) == 0) return entry.path();
  }
  return std::nullopt;
}

// NAME.DLL is built as name.so; a name without extension means NAME.DLL.
std::vector<std::string> FileNamesFor(const std::string& name) {
  const fs::path path(name);
  // "TOOLS" and "TOOLS.DLL" both give TOOLS.DLL, then TOOLS.so. The order matters: within a folder
  // the earlier name is tried first.
  std::string stem = path.stem().string();
  std::vector<std::string> names;
  if (path.has_extension()) names.push_back(name);
  else names.push_back(name + ".DLL");
  names.push_back(stem + ".so");
  return names;
}

// A library the process has loaded already (linked to the program, or
// needed by another library) is the module of that name, as on the
// original system, wherever its file lies.
std::optional<std::string> LoadedFile(const std::string& file) {
  // The callback below is a plain C function pointer and cannot capture, so the names and the
  // result travel through its data pointer.
  struct Search {
    std::vector<std::string> names;
    std::optional<std::string> found;
  } search{FileNamesFor(file), std::nullopt};
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) {
        auto& lookup = *static_cast<Search*>(data);
        // The main program is listed with an empty name and can never be the library asked for.
        // Returning 0 goes on to the next object, 1 ends the walk.
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        const std::string loaded = fs::path(info->dlpi_name).filename().string();
        for (const auto& name : lookup.names)
          if (strcasecmp(loaded.c_str(), name.c_str()) == 0) {
            lookup.found = info->dlpi_name;
            return 1;
          }
        return 0;
      },
      &search);
  if (!search.found) return std::nullopt;
  std::error_code error;
  return fs::weakly_canonical(*search.found, error).string();
}

// The name must not be empty, which LoadLibrary checks before calling. An absolute host path is
// taken as it is, a name with a DOS folder is looked for in that folder only, and a bare name goes
// through the loaded libraries and then the search folders.
std::optional<std::string> FindLibraryFile(const std::string& name) {
  std::error_code error;
  if (name.front() == '/') {
    if (fs::is_regular_file(name, error)) return fs::weakly_canonical(name, error).string();
    return std::nullopt;
  }
  std::vector<fs::path> folders;
  std::string file = name;
  const auto cut = name.find_last_of("\\/:");
  if (cut != std::string::npos) {
    auto host = platform::ResolvePath(name.substr(0, cut + 1).c_str());
    if (!host) return std::nullopt;
    folders.emplace_back(*host);
    file = name.substr(cut + 1);
  } else {
    if (auto loaded = LoadedFile(name)) return loaded;
    for (const auto& folder : platform::ProgramLibraryFolders()) folders.emplace_back(folder);
    char windows[MAX_PATH];
    if (GetSystemDirectory(windows, sizeof windows))
      if (auto host = platform::ResolvePath(windows)) folders.emplace_back(*host);
    if (GetWindowsDirectory(windows, sizeof windows))
      if (auto host = platform::ResolvePath(windows)) folders.emplace_back(*host);
  }
  // A name ending in a separator leaves no file part; without this test the search would look for
  // ".DLL" and ".so".
  if (file.empty()) return std::nullopt;
  // Folders are the outer loop: a TOOLS.so beside the program wins over a TOOLS.DLL in the Windows
  // folders.
  for (const auto& folder : folders)
    for (const auto& candidate : FileNamesFor(file))
      if (auto match = MatchInFolder(folder, candidate)) return fs::weakly_canonical(*match, error).string();
  return std::nullopt;
}

// One text for the whole process. A later failure overwrites it and a success does not clear it,
// so it has meaning only straight after a failed load.
std::string& LastError() {
  static std::string text;
  return text;
}

// Every export the table names must be in the image; a table that promises
// what the library lacks is a broken build, refused at load.
bool ExportsResolve(const Module& module) {
  const ExportTable* table = ExportsOf(module.image);
  // Without a table the library promises nothing, and GetProcAddress falls back to the symbol
  // names.
  if (!table) return true;
  for (size_t i = 0; i < table->count; ++i) {
    const ExportEntry& entry = table->entries[i];
    // The same choice of symbol as in GetProcAddress, so what passes here can be found there by
    // ordinal.
    if (!SymbolInImage(module, entry.internal ? entry.internal : entry.name)) {
      LastError() = module.name + " exports " + entry.name + " @" + std::to_string(entry.ordinal) +
                    " but does not define it";
      return false;
    }
  }
  return true;
}

// Binds imports and runs LibMain for a module that has not started. On
// failure the module's imports are released and the error is returned.
HINSTANCE Start(HINSTANCE handle) {
  {
    std::lock_guard lock(TableLock());
    Module* module = FindModule(handle);
    if (!module || module->started || module->starting) return 0;
    // Set before the lock is dropped, because binding may come back here. If A imports B and B
    // imports A, binding B loads A again; LoadLibrary then sees the flag and hands out A's handle
    // without a second start, so B is bound before A's LibMain has run.
    module->starting = true;
  }
  if (!platform::BindImports(handle)) {
    std::lock_guard lock(TableLock());
    if (Module* module = FindModule(handle)) module->starting = false;
    LastError() = "an import did not bind";
    return LOADERR_INIT_FAILED;
  }
  LibMainProc libMain = nullptr;
  {
    std::lock_guard lock(TableLock());
    // The record is looked up again after each unlocked stretch, since the module may have been
    // removed meanwhile.
    if (Module* module = FindModule(handle))
      libMain = reinterpret_cast<LibMainProc>(SymbolInImage(*module, "LibMain"));
  }
  char noCommandLine[1] = {0};
  // A library without LibMain counts as started; a LibMain returning 0 refuses the load. It runs
  // outside the lock taken here, as it is the library's own code and may call the loader.
  const bool ok = !libMain || libMain(handle, handle, 0, noCommandLine) != 0;
  std::lock_guard lock(TableLock());
  Module* module = FindModule(handle);
  if (!module) return LOADERR_INIT_FAILED;
  module->starting = false;
  if (!ok) {
    LastError() = module->name + " refused to start";
    return LOADERR_INIT_FAILED;
  }
  module->started = true;
  return 0;
}

// The order is fixed: WEP may still call imported procedures, so it runs before they are released;
// releasing writes the old values back into slots inside the image, so that comes before dlclose.
// The record goes before the image it identifies.
void Close(HINSTANCE handle) {
  WepProc wep = nullptr;
  void* library = nullptr;
  bool started = false;
  {
    std::lock_guard lock(TableLock());
    Module* module = FindModule(handle);
    if (!module) return;
    wep = reinterpret_cast<WepProc>(SymbolInImage(*module, "WEP"));
    library = module->library;
    started = module->started;
  }
  // A library that never finished starting gets no WEP, so a refused LibMain is not followed by
  // one.
  if (wep && started) wep(WEP_FREE_DLL);
  platform::ReleaseImports(handle);
  {
    std::lock_guard lock(TableLock());
    RemoveModule(handle);
  }
  if (library) dlclose(library);
}

}  // namespace

namespace platform {

const std::string& LastLoadError() { return LastError(); }

}  // namespace platform

// Returns a module handle, or an error code below HINSTANCE_ERROR, which is how BindImports tells
// them apart. Each success adds one use, to be matched by one FreeLibrary.
HINSTANCE WINAPI LoadLibrary(LPCSTR name) {
  if (!name || !*name) return LOADERR_FILE_NOT_FOUND;
  const auto file = FindLibraryFile(name);
  if (!file) {
    LastError() = std::string(name) + " was not found";
    return LOADERR_FILE_NOT_FOUND;
  }
  // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
  // one library's LibMain and WEP out of the lookups of others. Static constructors have run when
  // dlopen returns, so tables registered by them are ready for AddModule.
  void* library = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    LastError() = why ? why : "cannot open " + *file;
    return LOADERR_INVALID_MODULE;
  }
  struct link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map) {
    dlclose(library);
    LastError() = "cannot inspect " + *file;
    return LOADERR_INVALID_MODULE;
  }

  HINSTANCE handle = 0;
  bool needsStart = false;
  {
    std::lock_guard lock(TableLock());
    Module* module = FindModuleByImage(map);
    if (module) {
      // Opened again: keep one dlopen reference per module.
      if (module->library) dlclose(library);
      else module->library = library;
    } else {
      module = &AddModule(map, *file);
      module->library = library;
      if (!ExportsResolve(*module)) {
        RemoveModule(module->handle);
        dlclose(library);
        return LOADERR_INVALID_MODULE;
      }
    }
    ++module->usage;
    handle = module->handle;
    needsStart = !module->started && !module->starting;
  }
  if (needsStart) {
    if (const HINSTANCE error = Start(handle)) {
      // Close ignores the usage count, so a failed start removes the module outright.
      Close(handle);
      return error;
    }
  }
  return handle;
}

void WINAPI FreeLibrary(HINSTANCE handle) {
  {
    std::lock_guard lock(TableLock());
    Module* module = FindModule(handle);
    if (!module || module->usage <= 0) return;
    // Modules the layer did not open (the program, code linked to it) stay.
    if (--module->usage > 0 || !module->library) return;
  }
  // Outside the lock, since WEP is the library's code and releasing its imports calls FreeLibrary
  // again for each of them.
  Close(handle);
}

FARPROC WINAPI GetProcAddress(HINSTANCE handle, LPCSTR name) {
  std::lock_guard lock(TableLock());
  const Module* module = FindModule(handle);
  if (!module || !name) return nullptr;
  const ExportTable* table = ExportsOf(module->image);
  // Without a table, names must match in exact case and ordinals cannot be resolved.
  if (!table) return IsOrdinal(name) ? nullptr : reinterpret_cast<FARPROC>(SymbolInImage(*module, name));
  for (size_t i = 0; i < table->count; ++i) {
    const ExportEntry& entry = table->entries[i];
    // An export flagged kExportNoName answers to its ordinal only. Otherwise an entry named Draw
    // with ordinal 12 is found by "DRAW" as well as by 12.
    const bool match = IsOrdinal(name) ? entry.ordinal == LOWORD(reinterpret_cast<uintptr_t>(name))
                                       : !(entry.flags & kExportNoName) && strcasecmp(entry.name, name) == 0;
    if (match) return reinterpret_cast<FARPROC>(SymbolInImage(*module, entry.internal ? entry.internal : entry.name));
  }
  return nullptr;
}

HMODULE WINAPI GetModuleHandle(LPCSTR name) {
  // No name means the main program, which gets its record here if nothing asked for it before.
  // Looking up a handle adds no use.
  if (!name) {
    const platform::ImageId main = MainImage();
    std::lock_guard lock(TableLock());
    if (Module* module = FindModuleByImage(main)) return module->handle;
    return AddModule(main, ImageFile(main)).handle;
  }
  // Must come before the lookup, which would read the small number as a string address.
  if (IsOrdinal(name)) return 0;
  std::lock_guard lock(TableLock());
  const Module* module = FindModuleByName(name);
  return module ? module->handle : 0;
}

int WINAPI GetModuleUsage(HINSTANCE handle) {
  std::lock_guard lock(TableLock());
  const Module* module = FindModule(handle);
  return module ? module->usage : 0;
}

int WINAPI GetModuleFileName(HINSTANCE handle, LPSTR buffer, int size) {
  std::string path;
  {
    std::lock_guard lock(TableLock());
    const Module* module = FindModule(handle);
    if (!module) return 0;
    path = module->hostPath;
  }
  if (!buffer || size <= 0) return 0;
  // A file outside the DOS drives has no DOS path; its host path is given instead.
  const std::string dos = platform::DosPathFromHost(path).value_or(path);
  lstrcpyn(buffer, dos.c_str(), size);
  // The length after any cut: with size 8, at most 7 characters and the terminator are stored.
  return lstrlen(buffer);
}

// The procedure needs no per-instance thunk here, so it is its own instance and FreeProcInstance
// has nothing to release.
FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }

void WINAPI FreeProcInstance(FARPROC) {}
