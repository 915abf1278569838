// DOS memory and the DPMI host services the CD library needs: blocks of
// conventional memory with a selector and a real-mode segment, and the
// interrupt 31h functions 0300h (simulate real-mode interrupt), 0500h (free
// memory information) and 0604h (page size). Real-mode interrupts are
// answered by handlers that platform components hook, as a TSR hooks its
// vector; unhooked interrupts return with the registers unchanged.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "platform/windef.h"

#pragma GCC visibility push(default)

// The real-mode call structure of interrupt 31h function 0300h: 50 bytes.
#pragma pack(push, 1)
struct RealModeCallBlock {
  DWORD edi;
  DWORD esi;
  DWORD ebp;
  DWORD reserved;
  DWORD ebx;
  DWORD edx;
  DWORD ecx;
  DWORD eax;
  WORD flags;
  WORD es;
  WORD ds;
  WORD fs;
  WORD gs;
  WORD ip;
  WORD cs;
  WORD sp;
  WORD ss;
};
#pragma pack(pop)
static_assert(sizeof(RealModeCallBlock) == 50);

// Protected-mode registers of one interrupt 31h call. ES:DI is a far
// pointer, which on this host is a plain pointer.
struct DPMIREGS {
  WORD ax;
  WORD bx;
  WORD cx;
  WORD dx;
  WORD si;
  WORD di;
  void FAR* esdi;
  BOOL carry;  // set on return when the function failed
};

// Low word: selector; high word: real-mode segment; 0 when no block of that
// size is free.
DWORD WINAPI GlobalDosAlloc(DWORD bytes);
// 0 on success, the selector when it was not a DOS block.
UINT WINAPI GlobalDosFree(UINT selector);

// Interrupt 31h. Functions 0300h, 0500h and 0604h are served; others
// return with carry set and AX = 8001h (unsupported function).
void WINAPI DPMI_Int31(DPMIREGS FAR* regs);

constexpr UINT DPMI_SIMULATE_REAL_MODE_INTERRUPT = 0x0300;
constexpr UINT DPMI_GET_FREE_MEMORY_INFO = 0x0500;
constexpr UINT DPMI_GET_PAGE_SIZE = 0x0604;

namespace platform {

// The protected-mode view of a DOS block (offset 0 of its selector);
// nullptr for a selector that is not a live DOS block.
void* SelectorPointer(WORD selector);

namespace dpmi {

// Simulated conventional memory: 1 MB of real-mode address space of which
// the part DOS leaves free below 640 KB is handed out.
constexpr DWORD kAddressSpace = 0x100000;
constexpr WORD kFirstFreeSegment = 0x0800;
constexpr WORD kTopSegment = 0xA000;
constexpr DWORD kDefaultFree = (kTopSegment - kFirstFreeSegment) * 16ul;

// Tests and diagnostics: the size of the free arena (rounded down to whole
// paragraphs, at most kDefaultFree), as on a machine with less memory free
// below 640 KB. Blocks already allocated stay valid.
void SetFreeBytes(DWORD bytes);
// What is left of the arena, and the largest block GlobalDosAlloc could
// hand out now.
DWORD FreeBytes();
DWORD LargestFreeBlock();

// Bytes at a real-mode address, for drivers that read and write their
// requests there. Empty when the range leaves the 1 MB address space.
std::span<BYTE> RealModeBytes(WORD segment, WORD offset, DWORD length);
std::span<BYTE> LinearBytes(DWORD linear, DWORD length);

// Hooks a real-mode interrupt; returns the previous handler. The handler
// gets the call structure and updates it as the interrupt would.
using RealModeHandler = std::function<void(RealModeCallBlock&)>;
RealModeHandler HookInterrupt(BYTE interrupt, RealModeHandler handler);

}  // namespace dpmi
}  // namespace platform

#pragma GCC visibility pop
