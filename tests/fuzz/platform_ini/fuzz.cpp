// The layer's PLATFORM.INI: any file gives settings (a value it cannot read
// noted as a problem, its default used), never a crash.
#include <cstdint>

#include "fuzz_support.h"
#include "platform/platform_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morvelo::fuzz::WriteInput("PLATFORM.INI", data, size);
  const platform::PlatformSettings settings = platform::ReadPlatformSettings(morvelo::fuzz::Root());
  bool haveC = false;
  for (const platform::DriveMapping& drive : settings.drives) {
    if (drive.letter < 'A' || drive.letter > 'Z' || drive.hostFolder.empty() || drive.hostFolder[0] != '/')
      __builtin_trap();
    haveC = haveC || drive.letter == 'C';
  }
  if (!haveC) __builtin_trap();
  return 0;
}
