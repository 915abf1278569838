// What the wave output device can play; shared by the format query and the
// device itself.
#pragma once

#include "platform/mmsystem.h"

namespace platform::wave {

// PCM, 8 or 16 bits, 1 or 2 channels, 8000 to 48000 samples a second. A PCM
// format is read as PCMWAVEFORMAT.
bool DeviceAcceptsFormat(const WAVEFORMAT& format);

}  // namespace platform::wave
