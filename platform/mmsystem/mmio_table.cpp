#include "mmio_table.h"

#include <vector>

namespace platform::mmio {

namespace {

// Slot 0 is "no file". Freed slots are reused last-in first-out only after
// the table has grown through every fresh index, so a stale handle rarely
// meets a new file.
struct Table {
  std::vector<std::unique_ptr<MmioFile>> slots{1};
  std::vector<HMMIO> freed;
};

Table& Files() {
  static Table table;
  return table;
}

}  // namespace

HMMIO AddFile(std::unique_ptr<MmioFile> file) {
  Table& table = Files();
  if (table.slots.size() <= 0xFFFF) {
    table.slots.push_back(std::move(file));
    return static_cast<HMMIO>(table.slots.size() - 1);
  }
  if (table.freed.empty()) return 0;
  const HMMIO handle = table.freed.back();
  table.freed.pop_back();
  table.slots[handle] = std::move(file);
  return handle;
}

MmioFile* FindFile(HMMIO handle) {
  Table& table = Files();
  if (handle == 0 || handle >= table.slots.size()) return nullptr;
  return table.slots[handle].get();
}

std::unique_ptr<MmioFile> TakeFile(HMMIO handle) {
  Table& table = Files();
  if (handle == 0 || handle >= table.slots.size() || !table.slots[handle]) return nullptr;
  table.freed.push_back(handle);
  return std::move(table.slots[handle]);
}

}  // namespace platform::mmio
