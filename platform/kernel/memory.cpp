// Global and local memory blocks. A block never moves on this host, so a
// "movable" block is simply one whose pointer is handed out by Lock; the
// lock count is kept so Unlock reports as the original did.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/kernel.h"

namespace {

// One entry of the table, at the index that is its handle. When inUse is false the bytes are gone
// and the entry waits in freeList_; entry 0 is never used.
struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  DWORD size = 0;
  UINT flags = 0;
  int locks = 0;
  bool inUse = false;
};

// Serves the Global and the Local functions alike. Each public method takes mutex_, while Find and
// FreeSlot expect it to be held already. byAddress_ must change together with a block's bytes, or
// HandleOf would answer for a buffer that was freed.
class BlockTable {
 public:
  HGLOBAL Allocate(UINT flags, DWORD size) {
    std::lock_guard lock(mutex_);
    // Counts down the failures ordered through FailNext. Only Allocate looks at this counter;
    // Reallocate does not.
    if (failures_ > 0) {
      --failures_;
      return 0;
    }
    // Zero-sized blocks are legal; give them one byte so Lock has an address.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!bytes) return 0;
    if (flags & GMEM_ZEROINIT) std::memset(bytes.get(), 0, size ? size : 1);
    const HANDLE handle = FreeSlot();
    if (handle == 0) return 0;
    // The reference is taken only after FreeSlot, which may grow the vector and move its blocks.
    Block& block = blocks_[handle];
    block.bytes = std::move(bytes);
    block.size = size;
    block.flags = flags;
    block.locks = 0;
    block.inUse = true;
    byAddress_[block.bytes.get()] = handle;
    return handle;
  }

  HGLOBAL Reallocate(HGLOBAL handle, DWORD size, UINT flags) {
    std::lock_guard lock(mutex_);
    Block* block = Find(handle);
    if (!block) return 0;
    // With GMEM_MODIFY only the discardable flag changes; the size is ignored and the bytes stay
    // where they are.
    if (flags & GMEM_MODIFY) {
      block->flags = (block->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
      return handle;
    }
    // The new buffer is obtained first, so a failure leaves the old block whole. On success the
    // bytes get a new address even when shrinking, and pointers from an earlier Lock must be
    // fetched again.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!bytes) return 0;
    // Growing from 100 to 300 bytes copies 100 and, with GMEM_ZEROINIT, clears the other 200;
    // shrinking to 40 copies 40.
    const DWORD kept = std::min(size, block->size);
    std::memcpy(bytes.get(), block->bytes.get(), kept);
    if ((flags & GMEM_ZEROINIT) && size > kept) std::memset(bytes.get() + kept, 0, size - kept);
    byAddress_.erase(block->bytes.get());
    block->bytes = std::move(bytes);
    block->size = size;
    byAddress_[block->bytes.get()] = handle;
    return handle;
  }

  void* Lock(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    Block* block = Find(handle);
    if (!block) return nullptr;
    ++block->locks;
    return block->bytes.get();
  }

  BOOL Unlock(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    Block* block = Find(handle);
    // FALSE comes back both for a block that is not locked and for the unlock that brings the
    // count to 0; TRUE means locks remain.
    if (!block || block->locks == 0) return FALSE;
    return --block->locks > 0 ? TRUE : FALSE;
  }

  HGLOBAL Free(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    Block* block = Find(handle);
    // Failure returns the handle and success returns 0. The lock count is not consulted, so a
    // locked block is freed too.
    if (!block) return handle;
    // The address is the key, so it must be removed before the block is reset and the pointer is
    // lost.
    byAddress_.erase(block->bytes.get());
    *block = Block{};
    freeList_.push_back(handle);
    return 0;
  }

  DWORD Size(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    Block* block = Find(handle);
    return block ? block->size : 0;
  }

  HGLOBAL HandleOf(const void* p) {
    std::lock_guard lock(mutex_);
    // Only the start of a block is known here; a pointer into its middle gives 0.
    auto it = byAddress_.find(p);
    return it == byAddress_.end() ? 0 : it->second;
  }

  void FailNext(int count) {
    std::lock_guard lock(mutex_);
    failures_ = count;
  }

 private:
  Block* Find(HANDLE handle) {
    if (handle == 0 || handle >= blocks_.size() || !blocks_[handle].inUse) return nullptr;
    return &blocks_[handle];
  }

  HANDLE FreeSlot() {
    if (!freeList_.empty()) {
      // The handle freed last is the first to be given out again.
      const HANDLE handle = freeList_.back();
      freeList_.pop_back();
      return handle;
    }
    if (blocks_.empty()) blocks_.resize(1);  // handle 0 is "none"
    // Keeps handles within 16 bits: the last one is 0xFFFF, which allows 65535 blocks at a time.
    if (blocks_.size() > 0xFFFF) return 0;
    blocks_.emplace_back();
    return static_cast<HANDLE>(blocks_.size() - 1);
  }

  std::mutex mutex_;
  // Growth moves the Block records but not the buffers they own, so locked pointers stay valid.
  std::vector<Block> blocks_;
  std::vector<HANDLE> freeList_;
  std::unordered_map<const void*, HANDLE> byAddress_;
  int failures_ = 0;
};

BlockTable& Blocks() {
  static BlockTable table;
  return table;
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes) { return Blocks().Allocate(flags, bytes); }
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) { return Blocks().Reallocate(mem, bytes, flags); }
void FAR* WINAPI GlobalLock(HGLOBAL mem) { return Blocks().Lock(mem); }
BOOL WINAPI GlobalUnlock(HGLOBAL mem) { return Blocks().Unlock(mem); }
HGLOBAL WINAPI GlobalFree(HGLOBAL mem) { return Blocks().Free(mem); }
DWORD WINAPI GlobalSize(HGLOBAL mem) { return Blocks().Size(mem); }
HGLOBAL WINAPI GlobalHandle(const void FAR* p) { return Blocks().HandleOf(p); }

// The host has far more memory than the programs can ask for; report a
// generous fixed figure rather than a host reading that changes every call.
DWORD WINAPI GlobalCompact(DWORD) { return 64ul * 1024 * 1024; }
DWORD WINAPI GetFreeSpace(UINT) { return 64ul * 1024 * 1024; }

// Local blocks come from the same table as global ones, so the two kinds share one range of
// handles and its limit.
HLOCAL WINAPI LocalAlloc(UINT flags, UINT bytes) { return Blocks().Allocate(flags, bytes); }
HLOCAL WINAPI LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags) { return Blocks().Reallocate(mem, bytes, flags); }
void NEAR* WINAPI LocalLock(HLOCAL mem) { return Blocks().Lock(mem); }
BOOL WINAPI LocalUnlock(HLOCAL mem) { return Blocks().Unlock(mem); }
HLOCAL WINAPI LocalFree(HLOCAL mem) { return Blocks().Free(mem); }
UINT WINAPI LocalSize(HLOCAL mem) { return static_cast<UINT>(Blocks().Size(mem)); }

namespace platform {
// Replaces the count still outstanding and does not add to it; 0 ends the failures.
void FailNextAllocations(int count) { Blocks().FailNext(count); }
}  // namespace platform
