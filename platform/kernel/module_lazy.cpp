// Binding on first call. An import slot starts out pointing at a small stub
// of the importer's that hands the slot to the resolver below; the resolver
// keeps the caller's argument registers, binds every import of the image
// the slot belongs to, and continues into the bound procedure as if it had
// been called directly. Programs started by RunProgram and libraries opened
// by LoadLibrary are bound before their code runs; this serves code linked
// straight into a host program (the command-line tool, tests), which no
// loader starts.
#include <cstdlib>
#include <string>

#include "module_table.h"

using namespace platform;
using namespace platform::modules;

extern "C" __attribute__((visibility("default"))) void* morvelo_bind_slot(ImportSlot* slot);

void* morvelo_bind_slot(ImportSlot* slot) {
  const ImportEntry* entry = nullptr;
  const ImportTable* owner = nullptr;
  {
    std::lock_guard lock(TableLock());
    for (const ImportTable* table : AllImports()) {
      for (size_t i = 0; i < table->count; ++i)
        if (table->entries[i].slot == slot) {
          entry = &table->entries[i];
          owner = table;
        }
      if (owner) break;
    }
  }
  if (!owner) {
    Report("An import was called whose module the layer does not know.", "Module error");
    std::abort();
  }
  const ImportSlot before = *slot;
  // The slot lives in the importer's image.
  const HINSTANCE importer = InstanceOf(slot);
  if (!importer || !BindImports(importer) || *slot == before) {
    // BindImports has said which library or ordinal is missing.
    Report(std::string(entry->name ? entry->name : "?") + " (" + (owner->module ? owner->module : "?") + " ordinal " +
               std::to_string(entry->ordinal) + ") cannot be called: its import did not bind.",
           "Module error");
    std::abort();
  }
  return reinterpret_cast<void*>(*slot);
}

// The slot comes in r11 (x86-64) or x9 (AArch64): registers no argument uses.
#if defined(__x86_64__)
asm(R"(
  .pushsection .text
  .globl morvelo_resolve_import
  .type morvelo_resolve_import, @function
  .p2align 4
morvelo_resolve_import:
  endbr64
  push %rbp
  mov %rsp, %rbp
  sub $192, %rsp
  mov %rdi, 0(%rsp)
  mov %rsi, 8(%rsp)
  mov %rdx, 16(%rsp)
  mov %rcx, 24(%rsp)
  mov %r8, 32(%rsp)
  mov %r9, 40(%rsp)
  mov %rax, 48(%rsp)
  mov %r10, 56(%rsp)
  movdqu %xmm0, 64(%rsp)
  movdqu %xmm1, 80(%rsp)
  movdqu %xmm2, 96(%rsp)
  movdqu %xmm3, 112(%rsp)
  movdqu %xmm4, 128(%rsp)
  movdqu %xmm5, 144(%rsp)
  movdqu %xmm6, 160(%rsp)
  movdqu %xmm7, 176(%rsp)
  mov %r11, %rdi
  call *morvelo_bind_slot@GOTPCREL(%rip)
  mov %rax, %r11
  mov 0(%rsp), %rdi
  mov 8(%rsp), %rsi
  mov 16(%rsp), %rdx
  mov 24(%rsp), %rcx
  mov 32(%rsp), %r8
  mov 40(%rsp), %r9
  mov 48(%rsp), %rax
  mov 56(%rsp), %r10
  movdqu 64(%rsp), %xmm0
  movdqu 80(%rsp), %xmm1
  movdqu 96(%rsp), %xmm2
  movdqu 112(%rsp), %xmm3
  movdqu 128(%rsp), %xmm4
  movdqu 144(%rsp), %xmm5
  movdqu 160(%rsp), %xmm6
  movdqu 176(%rsp), %xmm7
  leave
  jmp *%r11
  .size morvelo_resolve_import, .-morvelo_resolve_import
  .popsection
)");
#elif defined(__aarch64__)
asm(R"(
  .pushsection .text
  .globl morvelo_resolve_import
  .type morvelo_resolve_import, %function
  .p2align 4
morvelo_resolve_import:
  hint #34
  stp x29, x30, [sp, #-224]!
  mov x29, sp
  stp x0, x1, [sp, #16]
  stp x2, x3, [sp, #32]
  stp x4, x5, [sp, #48]
  stp x6, x7, [sp, #64]
  str x8, [sp, #80]
  stp q0, q1, [sp, #96]
  stp q2, q3, [sp, #128]
  stp q4, q5, [sp, #160]
  stp q6, q7, [sp, #192]
  mov x0, x9
  bl morvelo_bind_slot
  mov x17, x0
  ldp x0, x1, [sp, #16]
  ldp x2, x3, [sp, #32]
  ldp x4, x5, [sp, #48]
  ldp x6, x7, [sp, #64]
  ldr x8, [sp, #80]
  ldp q0, q1, [sp, #96]
  ldp q2, q3, [sp, #128]
  ldp q4, q5, [sp, #160]
  ldp q6, q7, [sp, #192]
  ldp x29, x30, [sp], #224
  br x17
  .size morvelo_resolve_import, .-morvelo_resolve_import
  .popsection
)");
#else
#error "import binding is written for x86-64 and AArch64 hosts"
#endif
