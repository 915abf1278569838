// GlobalDosAlloc/GlobalDosFree over a simulated 1 MB real-mode address
// space. Blocks are whole paragraphs, placed first-fit in the arena DOS
// leaves free below 640 KB; each has a selector for protected-mode access
// and a segment the real-mode side sees it at.
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/dpmi.h"

namespace {

using platform::dpmi::kAddressSpace;
using platform::dpmi::kDefaultFree;
using platform::dpmi::kFirstFreeSegment;

// Position and length are both in 16-byte paragraphs; the selector is the key in blocks_, not part
// of the block.
struct DosBlock {
  WORD segment;
  DWORD paragraphs;
};

// blocks_ is the only record of what is in use: free space is worked out from it each time, so
// releasing a block merges it with its free neighbours without further work. bytes_ keeps its size
// after construction, so pointers into it stay valid.
class DosMemory {
 public:
  DosMemory() : bytes_(kAddressSpace, 0) {}

  // Returns the segment in the high word and the selector in the low word, or 0 on failure. Sizes
  // round up to whole paragraphs: 17 bytes take (17 + 15) / 16 = 2, that is 32 bytes.
  DWORD Allocate(DWORD size) {
    std::lock_guard lock(mutex_);
    if (size == 0 || size > kDefaultFree) return 0;
    const DWORD paragraphs = (size + 15) / 16;
    const auto segment = FindRoom(paragraphs);
    if (!segment) return 0;
    const WORD selector = FreeSelector();
    if (selector == 0) return 0;
    blocks_[selector] = DosBlock{*segment, paragraphs};
    // Fresh blocks read as zeros, so a run never depends on what an
    // earlier request left behind.
    std::fill_n(bytes_.begin() + *segment * 16l, paragraphs * 16, BYTE{0});
    return static_cast<DWORD>(MAKELONG(selector, *segment));
  }

  // Follows the GlobalDosFree convention: 0 means released, and the selector itself comes back
  // when it names no block.
  UINT Release(UINT selector) {
    std::lock_guard lock(mutex_);
    return blocks_.erase(static_cast<WORD>(selector)) ? 0 : selector;
  }

  // Gives the start of the block, or null for a selector not in use.
  void* Pointer(WORD selector) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(selector);
    return it == blocks_.end() ? nullptr : bytes_.data() + it->second.segment * 16l;
  }

  // Rounds down to whole paragraphs, so 1000 bytes allow 62, or 992 bytes. Blocks already placed
  // stay where they are, even above a lowered limit.
  void SetLimit(DWORD bytes) {
    std::lock_guard lock(mutex_);
    limitParagraphs_ = std::min(bytes, kDefaultFree) / 16;
  }

  DWORD Free() {
    std::lock_guard lock(mutex_);
    DWORD used = 0;
    // A block that straddles the end counts only up to it, and one wholly above it not at all.
    for (const auto& [start, paragraphs] : Sorted())
      if (start < End()) used += std::min(paragraphs, End() - start);
    // The total may be scattered over several gaps; Largest tells what a single request can get.
    return (limitParagraphs_ - std::min(used, limitParagraphs_)) * 16;
  }

  DWORD Largest() {
    std::lock_guard lock(mutex_);
    DWORD largest = 0;
    DWORD cursor = kFirstFreeSegment;
    // Walks the blocks in address order and measures each gap before one; the space behind the
    // last is measured after the loop.
    for (const auto& [start, paragraphs] : Sorted()) {
      largest = std::max(largest, start > cursor ? start - cursor : 0);
      cursor = std::max(cursor, start + paragraphs);
    }
    largest = std::max(largest, End() > cursor ? End() - cursor : 0);
    return largest * 16;
  }

  std::span<BYTE> Linear(DWORD linear, DWORD length) {
    // Compares with what remains instead of adding, as linear + length could wrap around in 32
    // bits. A range that does not fit whole gives an empty span, never a shortened one.
    if (linear > kAddressSpace || length > kAddressSpace - linear) return {};
    return std::span<BYTE>(bytes_).subspan(linear, length);
  }

 private:
  DWORD End() const { return kFirstFreeSegment + limitParagraphs_; }

  // The map is ordered by selector, while the gap searches need order of address.
  std::vector<std::pair<DWORD, DWORD>> Sorted() const {
    std::vector<std::pair<DWORD, DWORD>> used;
    for (const auto& [selector, block] : blocks_) used.emplace_back(block.segment, block.paragraphs);
    std::sort(used.begin(), used.end());
    return used;
  }

  // Stops at the first gap that is large enough, otherwise ends up behind the last block.
  std::optional<WORD> FindRoom(DWORD paragraphs) const {
    DWORD cursor = kFirstFreeSegment;
    for (const auto& [start, length] : Sorted()) {
      if (start >= cursor && start - cursor >= paragraphs) break;
      cursor = std::max(cursor, start + length);
    }
    // One test serves both cases. If the first fitting gap runs past the end, later ones lie
    // higher still and cannot fit either.
    if (cursor + paragraphs > End()) return std::nullopt;
    return static_cast<WORD>(cursor);
  }

  // LDT-style selector values: index × 8, table indicator and ring 3 bits set.
  WORD FreeSelector() const {
    // The lowest free value is taken, so a released selector is soon used again. The first is 0x20
    // * 8 + 7 = 0x107 and the last 0xFFFF, which still fits a WORD.
    for (DWORD index = 0x20; index < 0x2000; ++index) {
      const WORD selector = static_cast<WORD>(index * 8 + 7);
      if (!blocks_.count(selector)) return selector;
    }
    return 0;
  }

  std::mutex mutex_;
  std::vector<BYTE> bytes_;
  std::map<WORD, DosBlock> blocks_;
  DWORD limitParagraphs_ = kDefaultFree / 16;
};

// Built on first use, so it is ready even for calls made while other static objects are being set
// up.
DosMemory& Memory() {
  static DosMemory memory;
  return memory;
}

}  // namespace

DWORD WINAPI GlobalDosAlloc(DWORD bytes) { return Memory().Allocate(bytes); }
UINT WINAPI GlobalDosFree(UINT selector) { return Memory().Release(selector); }

namespace platform {

void* SelectorPointer(WORD selector) { return Memory().Pointer(selector); }

namespace dpmi {

void SetFreeBytes(DWORD bytes) { Memory().SetLimit(bytes); }
DWORD FreeBytes() { return Memory().Free(); }
DWORD LargestFreeBlock() { return Memory().Largest(); }

std::span<BYTE> LinearBytes(DWORD linear, DWORD length) { return Memory().Linear(linear, length); }

// 1234h:0005h is linear 12345h. Addresses past the end do not wrap to zero as on an 8086; they
// give an empty span.
std::span<BYTE> RealModeBytes(WORD segment, WORD offset, DWORD length) {
  return Memory().Linear(segment * 16ul + offset, length);
}

}  // namespace dpmi
}  // namespace platform
