// The table behind HMMIO handles.
#pragma once

#include <memory>

#include "mmio_file.h"

namespace platform::mmio {

// 0 when the table is full.
HMMIO AddFile(std::unique_ptr<MmioFile> file);
// nullptr for 0, a closed or an unknown handle.
MmioFile* FindFile(HMMIO handle);
std::unique_ptr<MmioFile> TakeFile(HMMIO handle);

}  // namespace platform::mmio
