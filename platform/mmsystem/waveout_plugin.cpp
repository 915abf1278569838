// Opens the SDL sound output from its plug-in on first use.
#include <cstdio>

#include "platform/module.h"
#include "waveout_device.h"

namespace platform::wave {

std::unique_ptr<Sink> OpenSdlSink(Device& device) {
  using Entry = Sink* (*)(Device&);
  static std::string whyNot;
  static const auto open = reinterpret_cast<Entry>(HostPluginEntry("libw16wave_sdl.so", "MorveloOpenSdlSink", &whyNot));
  static bool told = false;
  if (!open) {
    if (!told) std::fprintf(stderr, "morvelo: no sound output (%s); playing silently\n", whyNot.c_str());
    told = true;
    return nullptr;
  }
  return std::unique_ptr<Sink>(open(device));
}

}  // namespace platform::wave
