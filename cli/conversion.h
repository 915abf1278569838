// The CLI's use of the layer's audio-conversion service: a conversion with
// the terminal progress bar and Ctrl-C, its failure said as the CLI says it.
#pragma once

#include <string>

#include "platform/acm.h"

namespace cli {

// A file as the service sees it (host path) and as messages name it.
struct NamedFile {
  std::string path, name;
};

// Converts `in` to `out`; prints the reason on failure. Returns
// kExitSuccess, kExitFailure, or InterruptedStatus() when Ctrl-C stopped it
// (nothing is written then).
int ConvertSound(const NamedFile& in, const NamedFile& out, const platform::acm::PcmWaveTarget& format,
                 const char* caption);

}  // namespace cli
