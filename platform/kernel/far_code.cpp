// Far code addresses: the 32-bit stand-ins for procedures in records that
// keep the 16-bit layout (a custom-control library's class list, say).
#include <mutex>
#include <vector>

#include "platform/module.h"

namespace platform {
namespace {

// The high word every address carries, so that a small number or a data
// value read as an address is refused rather than called.
constexpr DWORD kCodeSelector = 0x0F1F;

struct FarCodeTable {
  std::mutex lock;
  std::vector<FARPROC> procs;
};

FarCodeTable& Table() {
  static FarCodeTable table;
  return table;
}

}  // namespace

DWORD FarCodeAddress(FARPROC proc) {
  if (!proc) return 0;
  FarCodeTable& t = Table();
  std::lock_guard guard(t.lock);
  size_t at = 0;
  while (at < t.procs.size() && t.procs[at] != proc) ++at;
  if (at == t.procs.size()) {
    if (t.procs.size() >= 0xFFFF) return 0;
    t.procs.push_back(proc);
  }
  return kCodeSelector << 16 | static_cast<DWORD>(at + 1);
}

FARPROC ProcAtFarCode(DWORD address) {
  if (address >> 16 != kCodeSelector) return nullptr;
  FarCodeTable& t = Table();
  std::lock_guard guard(t.lock);
  const size_t at = address & 0xFFFF;
  return at >= 1 && at <= t.procs.size() ? t.procs[at - 1] : nullptr;
}

}  // namespace platform
