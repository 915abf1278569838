// The DPMI free-memory report, for diagnosing a machine where CD copies
// cannot get their memory.
#include <string>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/user.h"
#include "trakdisc/requests.h"

namespace trakdisc {

// The host fills the 48 bytes of `info` through ES:DI, and the report prints the first nine
// fields. A field the host does not support holds 0xFFFFFFFF, which %lu shows as 4294967295.
void ShowDpmiMemoryInfo() {
  DWORD info[12];
  DPMIREGS regs{};
  regs.ax = DPMI_GET_FREE_MEMORY_INFO;
  regs.esdi = info;
  DPMI_Int31(&regs);

  // The order must follow the fields of `info`, since one index picks both the text and its value.
  static const char* const lines[9] = {
      "largest avail. free block in bytes: %lu\n", "max unlocked page allocation: %lu\n",
      "max locked page allocation: %lu\n",         "linear addr space size in pages: %lu\n",
      "total number of unlocked pages: %lu\n",     "number of free pages: %lu\n",
      "total number of physical pages: %lu\n",     "free linear address space in pages: %lu\n",
      "size of paging file/partition in pages: %lu\n",
  };
  std::string text = "\nFREE MEMORY INFORMATION (-1L means not supported):\n";
  for (int i = 0; i < 9; ++i) {
    char line[96];
    wsprintf(line, lines[i], info[i]);
    text += line;
  }
  // Field 6 is the count of physical pages. The page size itself is not shown; just a failed query
  // adds a line.
  if (info[6] != 0xFFFFFFFF) {
    DPMIREGS page{};
    page.ax = DPMI_GET_PAGE_SIZE;
    DPMI_Int31(&page);
    if (page.carry) text += "\n    COULD NOT GET PAGE SIZE!";
  }
  MessageBox(GetFocus(), text.c_str(), "Memory Info", MB_ICONSTOP);
}

}  // namespace trakdisc
