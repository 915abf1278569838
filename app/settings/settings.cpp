/*
 * Keeps the settings in memory and moves them to and from the settings file. ReadSettings and
 * WriteSettings name the same sections and keys, so a key changed in one must change in the other.
 * The CD range and copy positions are in the record but are neither read nor written here.
 */
#include "settings/settings.h"

#include "platform/kernel.h"

// The values are positional and follow the field order of SettingsRecord. Those read through
// ReadInt also serve as defaults when their key is missing.
SettingsRecord settings = {
    22050, 8, 0, 32, 40, 3, 0, 100, 800, {0, 0, 0, 0}, 0, 0, "", "", "",
};

INT16 playbackSpeed = 100;

namespace {

// Text keys are read through a 190-byte buffer, as the settings file has
// always been read; the record's fields are larger.
constexpr int kTextLimit = 190;

// A missing key gives back `current`. Larger numbers keep their low 16 bits: 70000 becomes 4464.
INT16 ReadInt(LPCSTR section, LPCSTR key, INT16 current) {
  return static_cast<INT16>(GetPrivateProfileInt(section, key, current, kSettingsFile));
}

// A speed the Play menu does not offer (typed into the file) plays at 100 %.
INT16 OfferedSpeed(INT16 speed) {
  // Only an exact match counts: 120 is not rounded to 125 but gives 100.
  for (INT16 offered : kPlaybackSpeeds)
    if (speed == offered) return speed;
  return 100;
}

}  // namespace

void ReadSettings(void) {
  settings.cdCopyBits = ReadInt("SampleSettings", "Bits", settings.cdCopyBits);
  // Not read through ReadInt, because 44100 exceeds the INT16 range and would come out as -21436.
  // A missing key gives 22050, not the current rate.
  settings.cdCopyRate = static_cast<WORD>(GetPrivateProfileInt("SampleSettings", "Rate", 22050, kSettingsFile));
  settings.cdCopyChannelMode = ReadInt("SampleSettings", "Channels", settings.cdCopyChannelMode);
  GetPrivateProfileString("System", "WavePath", "C:\\", settings.wavePathSetting, kTextLimit, kSettingsFile);
  GetPrivateProfileString("System", "CurFile", "DEFAULT.WAV", settings.currentFilePath, kTextLimit, kSettingsFile);
  GetPrivateProfileString("System", "NewFile", "UNTITLED.WAV", settings.newFileSetting, kTextLimit, kSettingsFile);
  settings.timeExpandRatio = ReadInt("TimeExpandSettings", "Ratio", settings.timeExpandRatio);
  settings.timeExpandQuality = ReadInt("TimeExpandSettings", "Quality", settings.timeExpandQuality);
  // Highpass belongs to the high edge and Lowpass to the low edge; WriteSettings pairs them the
  // same way.
  settings.filterHighEdge = ReadInt("FilterSettings", "Highpass", settings.filterHighEdge);
  settings.filterLowEdge = ReadInt("FilterSettings", "Lowpass", settings.filterLowEdge);
  playbackSpeed = OfferedSpeed(ReadInt("Playback", "Speed", playbackSpeed));
}

// The value is printed unsigned, so -1 is written as 4294967295.
void WriteNumberSetting(LPCSTR section, LPCSTR key, LONG value) {
  char text[40];
  wsprintf(text, "%lu", static_cast<DWORD>(value));
  WritePrivateProfileString(section, key, text, kSettingsFile);
}

void WriteSettings(void) {
  WriteNumberSetting("SampleSettings", "Bits", settings.cdCopyBits);
  WriteNumberSetting("SampleSettings", "Rate", static_cast<LONG>(settings.cdCopyRate));
  WriteNumberSetting("SampleSettings", "Channels", settings.cdCopyChannelMode);
  WritePrivateProfileString("System", "WavePath", settings.wavePathSetting, kSettingsFile);
  WritePrivateProfileString("System", "CurFile", settings.currentFilePath, kSettingsFile);
  WritePrivateProfileString("System", "NewFile", settings.newFileSetting, kSettingsFile);
  WriteNumberSetting("TimeExpandSettings", "Ratio", settings.timeExpandRatio);
  WriteNumberSetting("TimeExpandSettings", "Quality", settings.timeExpandQuality);
  WriteNumberSetting("FilterSettings", "Highpass", settings.filterHighEdge);
  WriteNumberSetting("FilterSettings", "Lowpass", settings.filterLowEdge);
  WriteNumberSetting("Playback", "Speed", playbackSpeed);
}
