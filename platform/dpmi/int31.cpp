// Interrupt 31h as the CD library calls it, and the real-mode interrupt
// table that components hook. The host figures of 0500h are fixed
// generous values, like the kernel's GetFreeSpace: a host reading would
// change on every call and tell the program nothing useful.
#include <array>
#include <cstring>
#include <mutex>

#include "platform/dpmi.h"

namespace {

constexpr WORD kUnsupportedFunction = 0x8001;
constexpr WORD kInvalidValue = 0x8021;
constexpr DWORD kPageSize = 4096;
constexpr DWORD kHostPages = 64ul * 1024 * 1024 / kPageSize;

struct InterruptTable {
  std::mutex mutex;
  std::array<platform::dpmi::RealModeHandler, 256> handlers;
};

InterruptTable& Table() {
  static InterruptTable table;
  return table;
}

void Fail(DPMIREGS& regs, WORD code) {
  regs.ax = code;
  regs.carry = TRUE;
}

void SimulateRealModeInterrupt(DPMIREGS& regs) {
  if (!regs.esdi) return Fail(regs, kInvalidValue);
  platform::dpmi::RealModeHandler handler;
  {
    std::lock_guard lock(Table().mutex);
    handler = Table().handlers[LOBYTE(regs.bx)];
  }
  auto& call = *static_cast<RealModeCallBlock*>(regs.esdi);
  if (handler) handler(call);
}

void FreeMemoryInfo(DPMIREGS& regs) {
  if (!regs.esdi) return Fail(regs, kInvalidValue);
  // Nine fields, then reserved bytes the host fills with FFh.
  const std::array<DWORD, 12> fields = {
      kHostPages * kPageSize,  // largest available free block in bytes
      kHostPages,              // maximum unlocked page allocation
      kHostPages,              // maximum locked page allocation
      2 * kHostPages,          // linear address space size in pages
      kHostPages,              // total number of unlocked pages
      kHostPages,              // number of free pages
      kHostPages,              // total number of physical pages
      2 * kHostPages,          // free linear address space in pages
      0xFFFFFFFF,              // no paging file
      0xFFFFFFFF,
      0xFFFFFFFF,
      0xFFFFFFFF,
  };
  std::memcpy(regs.esdi, fields.data(), sizeof fields);
}

}  // namespace

void WINAPI DPMI_Int31(DPMIREGS FAR* regs) {
  if (!regs) return;
  regs->carry = FALSE;
  switch (regs->ax) {
    case DPMI_SIMULATE_REAL_MODE_INTERRUPT:
      return SimulateRealModeInterrupt(*regs);
    case DPMI_GET_FREE_MEMORY_INFO:
      return FreeMemoryInfo(*regs);
    case DPMI_GET_PAGE_SIZE:
      regs->bx = HIWORD(kPageSize);
      regs->cx = LOWORD(kPageSize);
      return;
    default:
      return Fail(*regs, kUnsupportedFunction);
  }
}

namespace platform::dpmi {

RealModeHandler HookInterrupt(BYTE interrupt, RealModeHandler handler) {
  std::lock_guard lock(Table().mutex);
  std::swap(Table().handlers[interrupt], handler);
  return handler;
}

}  // namespace platform::dpmi
