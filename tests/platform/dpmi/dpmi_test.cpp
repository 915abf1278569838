/*
 * Checks the emulated DOS memory and the DPMI calls: blocks reached both by selector and by
 * real-mode segment, the limit on free memory, address ranges at the 1 MB end, and requests made
 * through DPMI_Int31. The free size and the interrupt hooks outlive a single test, so the tests
 * that change them put them back. The memory tests share a fixture that records each block as it
 * is taken and frees it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dpmi.h"

namespace {

using platform::dpmi::RealModeBytes;

class DosMemoryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (WORD selector : taken) GlobalDosFree(selector);
    platform::dpmi::SetFreeBytes(platform::dpmi::kDefaultFree);
  }
  // A successful result packs the selector in the low word and the segment in the high word. Only
  // successes are recorded, as 0 means that nothing was allocated.
  DWORD Take(DWORD bytes) {
    const DWORD both = GlobalDosAlloc(bytes);
    if (both) taken.push_back(LOWORD(both));
    return both;
  }
  std::vector<WORD> taken;
};

TEST_F(DosMemoryTest, SelectorAndSegmentNameTheSameZeroedBytesBelow640K) {
  // 33 bytes need three 16-byte paragraphs, which is why the next block's segment must lie at
  // least 3 higher.
  const DWORD a = Take(33);
  const DWORD b = Take(61168);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  auto* viaSelector = static_cast<BYTE*>(platform::SelectorPointer(LOWORD(b)));
  ASSERT_NE(viaSelector, nullptr);
  EXPECT_EQ(viaSelector, RealModeBytes(HIWORD(b), 0, 61168).data());
  EXPECT_TRUE(std::all_of(viaSelector, viaSelector + 61168, [](BYTE v) { return v == 0; }));
  // Paragraph-aligned, not overlapping, inside conventional memory.
  EXPECT_GE(HIWORD(b), HIWORD(a) + 3);
  EXPECT_LE(HIWORD(b) * 16ul + 61168, 0xA0000ul);
  viaSelector[0] = 0x5A;
  EXPECT_EQ(RealModeBytes(HIWORD(b), 0, 1)[0], 0x5A);
}

TEST_F(DosMemoryTest, FreedBlocksAreReusedAndUnknownSelectorsRefused) {
  const DWORD first = Take(1000);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(GlobalDosFree(LOWORD(first)), 0u);
  // The block is already freed, so TearDown must not free its selector again.
  taken.clear();
  EXPECT_EQ(platform::SelectorPointer(LOWORD(first)), nullptr);
  // GlobalDosFree returns 0 on success and the selector itself on refusal.
  EXPECT_EQ(GlobalDosFree(LOWORD(first)), LOWORD(first));
  const DWORD again = Take(1000);
  EXPECT_EQ(HIWORD(again), HIWORD(first));
}

TEST_F(DosMemoryTest, FreeSizeLimitsWhatCanBeHad) {
  platform::dpmi::SetFreeBytes(10000);
  EXPECT_EQ(platform::dpmi::FreeBytes(), 10000u);
  EXPECT_EQ(Take(10001), 0u);
  // 6000 and 4000 are whole numbers of paragraphs (375 and 250), so rounding does not disturb the
  // sums: 10000 - 6000 leaves exactly 4000, and 4001 is too much.
  EXPECT_NE(Take(6000), 0u);
  EXPECT_EQ(platform::dpmi::FreeBytes(), 10000u - 6000u);
  EXPECT_EQ(platform::dpmi::LargestFreeBlock(), 4000u);
  EXPECT_EQ(Take(4001), 0u);
  EXPECT_NE(Take(4000), 0u);
  platform::dpmi::SetFreeBytes(0);
  EXPECT_EQ(Take(1), 0u);
  EXPECT_EQ(Take(0), 0u);
}

TEST(RealModeBytesTest, RangesOutsideTheAddressSpaceAreEmpty) {
  EXPECT_TRUE(RealModeBytes(0xFFFF, 0x0010, 1).empty());  // linear 100000h
  EXPECT_EQ(RealModeBytes(0xFFFF, 0x000F, 1).size(), 1u);
  // A range that starts on the last byte and runs past it comes back empty, not shortened.
  EXPECT_TRUE(platform::dpmi::LinearBytes(0xFFFFF, 2).empty());
  EXPECT_EQ(platform::dpmi::LinearBytes(0xFFFFF, 1).size(), 1u);
}

TEST(Int31Test, SimulatedInterruptReachesTheHookWithTheCallStructure) {
  RealModeCallBlock seen{};
  BYTE hookedNumber = 0;
  // The hook refers to local variables, so the previous handler has to be back in place before
  // this test returns.
  auto previous = platform::dpmi::HookInterrupt(0x2F, [&](RealModeCallBlock& call) {
    // Copied before ebx changes, so seen holds what the caller passed in while call shows what the
    // hook returned.
    seen = call;
    hookedNumber = 0x2F;
    call.ebx = 0x1234;
  });
  RealModeCallBlock call{};
  call.eax = 0x1510;
  call.es = 0x0900;
  DPMIREGS regs{};
  regs.ax = DPMI_SIMULATE_REAL_MODE_INTERRUPT;
  regs.bx = 0x2F;
  regs.esdi = &call;
  DPMI_Int31(&regs);
  platform::dpmi::HookInterrupt(0x2F, previous);
  EXPECT_FALSE(regs.carry);
  EXPECT_EQ(hookedNumber, 0x2F);
  EXPECT_EQ(seen.eax, 0x1510u);
  EXPECT_EQ(seen.es, 0x0900);
  EXPECT_EQ(call.ebx, 0x1234u);

  // Unhooked interrupts leave the registers as they were.
  regs.bx = 0x60;
  DPMI_Int31(&regs);
  EXPECT_EQ(call.ebx, 0x1234u);
}

TEST(Int31Test, FreeMemoryPageSizeAndUnsupportedFunctions) {
  DWORD info[12];
  std::memset(info, 0, sizeof info);
  DPMIREGS regs{};
  regs.ax = DPMI_GET_FREE_MEMORY_INFO;
  regs.esdi = info;
  DPMI_Int31(&regs);
  EXPECT_FALSE(regs.carry);
  EXPECT_GT(info[0], 0u);
  EXPECT_EQ(info[0], info[1] * 4096);
  // All ones marks a field the host does not supply: index 6 must hold a real value, index 8 must
  // not.
  EXPECT_NE(info[6], 0xFFFFFFFFu);
  EXPECT_EQ(info[8], 0xFFFFFFFFu);

  regs = DPMIREGS{};
  regs.ax = DPMI_GET_PAGE_SIZE;
  DPMI_Int31(&regs);
  EXPECT_FALSE(regs.carry);
  // The size comes back in two halves, bx high and cx low.
  EXPECT_EQ(MAKELONG(regs.cx, regs.bx), 4096);

  regs = DPMIREGS{};
  regs.ax = 0x0100;
  DPMI_Int31(&regs);
  EXPECT_TRUE(regs.carry);
  EXPECT_EQ(regs.ax, 0x8001);
}

}  // namespace
