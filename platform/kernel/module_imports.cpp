// Import binding by ordinal: each import table generated from a library's
// .def names the library and, per import, the ordinal and the slot its stub
// jumps through. Binding loads the library and fills the slots; the
// ordinals, not the names, are the interface, as on the original system.
#include <string>

#include "module_table.h"
#include "platform/resources.h"

using namespace platform::modules;

namespace platform {

bool BindImports(HINSTANCE handle) {
  std::string importer;
  std::vector<const ImportTable*> tables;
  {
    std::lock_guard lock(TableLock());
    Module* module = FindModule(handle);
    if (!module) return false;
    if (module->importsBound) return true;
    importer = module->name;
    tables = ImportsOf(module->image);
  }

  std::vector<HINSTANCE> loaded;
  std::vector<std::pair<ImportSlot*, ImportSlot>> bound;
  auto undo = [&] {
    for (auto it = bound.rbegin(); it != bound.rend(); ++it) *it->first = it->second;
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) FreeLibrary(*it);
  };
  auto fail = [&](const std::string& text) {
    undo();
    Report(text, "Cannot start " + importer);
    return false;
  };

  for (const ImportTable* table : tables) {
    const std::string library = table->module ? table->module : "";
    const HINSTANCE from = LoadLibrary(library.c_str());
    if (from < HINSTANCE_ERROR)
      return fail(importer + " needs the library " + library + ", which could not be loaded: " + LastLoadError() + ".");
    loaded.push_back(from);
    for (size_t i = 0; i < table->count; ++i) {
      const ImportEntry& entry = table->entries[i];
      FARPROC proc = GetProcAddress(from, MAKEINTRESOURCE(entry.ordinal));
      if (!proc)
        return fail("The library " + library + " has no export with ordinal " + std::to_string(entry.ordinal) + " (" +
                    (entry.name ? entry.name : "?") + "), which " + importer + " imports.");
      bound.emplace_back(entry.slot, *entry.slot);
      *entry.slot = reinterpret_cast<ImportSlot>(proc);
    }
  }

  std::lock_guard lock(TableLock());
  Module* module = FindModule(handle);
  if (!module) {
    undo();
    return false;
  }
  module->importsBound = true;
  module->importedLibraries.insert(module->importedLibraries.end(), loaded.begin(), loaded.end());
  module->boundSlots.insert(module->boundSlots.end(), bound.begin(), bound.end());
  return true;
}

void ReleaseImports(HINSTANCE handle) {
  std::vector<HINSTANCE> libraries;
  {
    std::lock_guard lock(TableLock());
    Module* module = FindModule(handle);
    if (!module) return;
    libraries.swap(module->importedLibraries);
    for (auto it = module->boundSlots.rbegin(); it != module->boundSlots.rend(); ++it) *it->first = it->second;
    module->boundSlots.clear();
    module->importsBound = false;
  }
  // Last loaded, first freed: a library goes before those it depends on.
  for (auto it = libraries.rbegin(); it != libraries.rend(); ++it) FreeLibrary(*it);
}

}  // namespace platform
