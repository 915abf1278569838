// The library as programs bind it: every export at its ordinal.
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "trakdisc/progress_imports.h"
#include "trakdisc/trakdisc.h"
#include "velkat10/progress.h"

namespace {

// The exports differ in signature, so each pointer is brought to the one FARPROC type that
// GetProcAddress returns before the two are compared.
template <typename Proc>
FARPROC Address(Proc proc) {
  // The step through void (*)() keeps GCC's -Wcast-function-type quiet, since that type is taken
  // to match any function type.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc));
}

TEST(TrakdiscModuleTest, EveryExportAtItsOrdinal) {
  // In Win16 a failed LoadLibrary returns an error code below HINSTANCE_ERROR, so the assertion
  // ends the test before such a code is used as a module handle.
  const HINSTANCE library = LoadLibrary(TRAKDISC_LIBRARY);
  ASSERT_GE(library, HINSTANCE_ERROR);
  struct Export {
    WORD ordinal;
    const char* name;
    FARPROC proc;
  };
  const Export exports[] = {
      {1, "WEP", Address(WEP)},
      {2, "GETCDDRVLETTER", Address(GETCDDRVLETTER)},
      {3, "DUMPCDAUDIOSECTORS", Address(DUMPCDAUDIOSECTORS)},
      {4, "GETCDHEAD", Address(GETCDHEAD)},
      {5, "GETAUDIOTRACKINFO", Address(GETAUDIOTRACKINFO)},
      {6, "REDBOOK2STR", Address(REDBOOK2STR)},
      {7, "REDBOOK2SECTOR", Address(REDBOOK2SECTOR)},
      {8, "SECTOR2REDBOOK", Address(SECTOR2REDBOOK)},
      {9, "GETAUDIOHEADPOS", Address(GETAUDIOHEADPOS)},
      {10, "PLAYCD", Address(PLAYCD)},
      {11, "STOPCD", Address(STOPCD)},
      {12, "OPENORCLOSEDOOR", Address(OPENORCLOSEDOOR)},
      {13, "CLOSETRAY", Address(CLOSETRAY)},
      {14, "OPENTRAY", Address(OPENTRAY)},
      {15, "INITRIFFHEAD", Address(INITRIFFHEAD)},
      {16, "GETCDSTATUS", Address(GETCDSTATUS)},
      {17, "OPENCLOSECMD", Address(OPENCLOSECMD)},
      {18, "GETAUDIODISKINFO", Address(GETAUDIODISKINFO)},
      {19, "GET2AUDIOHEADPOS", Address(GET2AUDIOHEADPOS)},
      {20, "GETCDSECTOR", Address(GETCDSECTOR)},
      {21, "GETVOLSIZE", Address(GETVOLSIZE)},
      {22, "TESTDPMIMEMORY", Address(TESTDPMIMEMORY)},
  };
  for (const Export& e : exports) {
    // Ordinal and name must both lead to the very function this test is linked with; the name is
    // printed because a bare address says little on failure.
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(e.ordinal)), e.proc) << e.name;
    EXPECT_EQ(GetProcAddress(library, e.name), e.proc) << e.name;
  }
  // Ordinal 22 is the last one in the table, so the next must resolve to nothing.
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(23)), nullptr);
  using Sector2Redbook = RedbookAddress(WINAPI*)(LONG);
  auto convert = reinterpret_cast<Sector2Redbook>(reinterpret_cast<void (*)()>(GetProcAddress(library, MAKEINTRESOURCE(8))));
  // Calling through the looked-up pointer also tries the calling convention: 4350 + 150 = 4500
  // frames is one minute, and the minute starts at bit 16, giving 65536.
  EXPECT_EQ(convert(4350), 65536u);
  FreeLibrary(library);
}

TEST(TrakdiscModuleTest, ProgressCallsWithoutTheControlLibraryLoadedGoByName) {
  // Binding by name is expected while the module is absent; with VELKAT10 loaded the condition
  // under test does not exist.
  if (GetModuleHandle("VELKAT10")) GTEST_SKIP() << "the control library is loaded as a module here";
  const auto calls = trakdisc::BindProgressCalls();
  EXPECT_FALSE(calls.byOrdinal);
  EXPECT_EQ(Address(calls.next), Address(NEXTSLIDE));
}

}  // namespace
