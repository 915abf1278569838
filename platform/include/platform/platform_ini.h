// The layer's own settings: PLATFORM.INI in the root folder. A missing file
// or key means the defaults below; a value the layer cannot read is noted
// in `problems` and its default used. The programs never read this file.
//
//   [drives]   C=drive_c   H=~   Z=/      (host folders: absolute, ~ for the
//                                          home folder, else inside the root;
//                                          "none" unmaps a letter)
//   [cdrom]    source=auto                (auto | none | a device or image |
//                                          simulated;... as mscdex reads it)
//              letter=D
//   [audio]    device=sdl                 (sdl | null)
//   [display]  backend=auto               (auto | sdl | headless)
//              width=1024  height=768  scale=0   (0: from the host's density)
//              renderer=software          (software | accelerated: OpenGL)
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace platform {

struct DriveMapping {
  char letter;             // 'A'..'Z'
  std::string hostFolder;  // absolute
};

struct CdromSettings {
  std::string source = "auto";  // the text form platform::mscdex::ParseSource reads
  char letter = 'D';
};

enum class AudioDevice { Sdl, Null };

struct AudioSettings {
  AudioDevice device = AudioDevice::Sdl;
};

struct PlatformSettings {
  std::vector<DriveMapping> drives;  // by letter; C: always present
  std::vector<char> unmapped;        // letters set to "none"
  CdromSettings cdrom;
  AudioSettings audio;
  DisplaySettings display;
  // "PLATFORM.INI line 7: [display] width "wide" is not a number".
  std::vector<std::string> problems;
};

// Reads <rootFolder>/PLATFORM.INI (the name in any case).
PlatformSettings ReadPlatformSettings(const std::string& rootFolder);

// Maps the drive letters as the settings say (letters the settings do not
// name are left as they are), and makes sure C: has WINDOWS\SYSTEM.
void ApplyDriveMap(const PlatformSettings& settings);

// The settings of the current root folder, read and applied on first use
// and again whenever the root folder changes.
const PlatformSettings& CurrentPlatformSettings();

}  // namespace platform
