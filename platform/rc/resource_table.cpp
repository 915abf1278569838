// The compiled resource tables of the loaded modules and the lookup
// functions on them. A resource handle stands for one resource of one
// module; loading it copies the data into a global block, shared by every
// load until the last FreeResource, as the original shared its segments.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/resources.h"

namespace platform::rc {
namespace {

struct Registered {
  const CompiledTable* table;
  ImageId image;
};

// `loads` counts the LoadResource calls not yet given back, and `loaded` is a live block only
// while it is above zero. Both outlast the module, so that the program can still free its block.
struct Handle {
  const CompiledResource* resource;  // null once its module is gone
  ImageId image;
  HGLOBAL loaded = 0;
  int loads = 0;
};

// `lock` guards both vectors. Entries of `handles` are never erased, since removing one would
// renumber the HRSRC values already given out.
struct State {
  std::mutex lock;
  std::vector<Registered> tables;
  std::vector<Handle> handles;  // HRSRC n is handles[n - 1]
};

// Built on first use, so a TableRegistration constructed during static initialisation finds it
// ready whatever the order of the source files.
State& Tables() {
  static State state;
  return state;
}

// "#123" is the number 123, as the original read it.
std::optional<WORD> NumberName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return LOWORD(reinterpret_cast<uintptr_t>(name));
  if (name[0] != '#' || !name[1]) return std::nullopt;
  unsigned long value = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(*p - '0');
    // Stopping here also keeps `value` from overflowing. "#65536" is therefore no number and is
    // compared as text.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<WORD>(value);
}

// A number matches only entries compiled without text, and text only entries that have it,
// ignoring case. "#5" thus finds id 5, never an entry whose text is "#5".
bool Matches(const CompiledName& compiled, LPCSTR wanted) {
  if (const auto number = NumberName(wanted)) return !compiled.text && compiled.id == *number;
  return compiled.text && strcasecmp(compiled.text, wanted) == 0;
}

// The caller must hold the state lock. The result points into the compiled table itself, and the
// first match in registration order wins.
const CompiledResource* Find(ImageId image, LPCSTR name, LPCSTR type) {
  if (!image || !name || !type) return nullptr;
  for (const Registered& registered : Tables().tables) {
    if (registered.image != image) continue;
    for (size_t i = 0; i < registered.table->count; ++i) {
      const CompiledResource& resource = registered.table->resources[i];
      if (Matches(resource.type, type) && Matches(resource.name, name)) return &resource;
    }
  }
  return nullptr;
}

// The caller must hold the lock, also while using the result: a push_back in FindResource may move
// the handles. Zero, unknown numbers and handles whose module is gone all give null.
Handle* HandleOf(HRSRC resource) {
  auto& handles = Tables().handles;
  if (resource == 0 || resource > handles.size()) return nullptr;
  Handle* handle = &handles[resource - 1];
  return handle->resource ? handle : nullptr;
}

}  // namespace

TableRegistration::TableRegistration(const CompiledTable& table) : table_(&table) {
  auto& state = Tables();
  std::lock_guard lock(state.lock);
  state.tables.push_back({table_, ImageOf(table_)});
}

// Handles into this table lose their resource but keep block and load count, so LoadResource and
// SizeofResource then return 0 while FreeResource still works.
TableRegistration::~TableRegistration() {
  auto& state = Tables();
  std::lock_guard lock(state.lock);
  std::erase_if(state.tables, [&](const Registered& r) { return r.table == table_; });
  for (Handle& handle : state.handles) {
    const CompiledResource* first = table_->resources;
    if (handle.resource >= first && handle.resource < first + table_->count) handle.resource = nullptr;
  }
}

// Gives a view of the compiled bytes without making a handle or a copy. There is nothing to free,
// and the view is good only as long as the table's data.
std::span<const uint8_t> FindResourceData(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  const ImageId image = ModuleImage(instance);
  std::lock_guard lock(Tables().lock);
  const CompiledResource* resource = Find(image, name, type);
  if (!resource) return {};
  return {resource->data, resource->size};
}

}  // namespace platform::rc

using namespace platform::rc;

HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  const platform::ImageId image = platform::ModuleImage(instance);
  auto& state = Tables();
  std::lock_guard lock(state.lock);
  const CompiledResource* resource = Find(image, name, type);
  if (!resource) return 0;
  // Finding the same resource again returns the same handle, which is what lets separate callers
  // share one block and one load count.
  for (size_t i = 0; i < state.handles.size(); ++i)
    if (state.handles[i].resource == resource) return static_cast<HRSRC>(i + 1);
  if (state.handles.size() >= 0xFFFF) return 0;
  state.handles.push_back({resource, image});
  return static_cast<HRSRC>(state.handles.size());
}

HGLOBAL WINAPI LoadResource(HINSTANCE, HRSRC resource) {
  std::lock_guard lock(Tables().lock);
  Handle* handle = HandleOf(resource);
  if (!handle) return 0;
  if (handle->loads > 0) {
    ++handle->loads;
    return handle->loaded;
  }
  // An empty resource still asks for one byte, so that it gets a block of its own.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<DWORD>(handle->resource->size, 1));
  if (!block) return 0;
  void* bytes = GlobalLock(block);
  // `loads` is still zero here, so after a failure a later call simply tries again.
  if (!bytes) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(bytes, handle->resource->data, handle->resource->size);
  GlobalUnlock(block);
  handle->loaded = block;
  handle->loads = 1;
  return block;
}

void FAR* WINAPI LockResource(HGLOBAL loaded) { return loaded ? GlobalLock(loaded) : nullptr; }

BOOL WINAPI UnlockResource(HGLOBAL loaded) { return GlobalUnlock(loaded); }

// FALSE means a load was given back, TRUE that there was nothing to free. After two loads the
// first call only lowers the count to 1; the second releases the block.
BOOL WINAPI FreeResource(HGLOBAL loaded) {
  if (!loaded) return TRUE;
  std::lock_guard lock(Tables().lock);
  // Also blocks whose module has gone: the block is the program's until freed.
  for (Handle& handle : Tables().handles) {
    if (handle.loads <= 0 || handle.loaded != loaded) continue;
    if (--handle.loads == 0) {
      GlobalFree(handle.loaded);
      handle.loaded = 0;
    }
    return FALSE;
  }
  return TRUE;
}

// The size is that of the compiled data, so an empty resource reports 0 although its block was
// allocated with one byte.
DWORD WINAPI SizeofResource(HINSTANCE, HRSRC resource) {
  std::lock_guard lock(Tables().lock);
  const Handle* handle = HandleOf(resource);
  return handle ? handle->resource->size : 0;
}
