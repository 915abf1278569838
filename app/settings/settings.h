// The main program's settings record and MORVELO.INI. The record's layout
// is fixed: the CD library reads it as its copy parameter block.
#pragma once

#include <cstddef>

#include "platform/windef.h"

#pragma pack(push, 1)
struct SettingsRecord {
  DWORD cdCopyRate;
  INT16 cdCopyBits;
  INT16 cdCopyChannelMode;
  INT16 timeExpandRatio;
  INT16 timeExpandQuality;
  LONG cdRangeStart;
  LONG cdRangeEnd;
  LONG cdCopyStart;
  LONG cdCopyEnd;
  BYTE reserved[4];
  INT16 filterLowEdge;
  INT16 filterHighEdge;
  char wavePathSetting[256];
  char currentFilePath[256];
  char newFileSetting[256];
};
#pragma pack(pop)

static_assert(offsetof(SettingsRecord, cdCopyBits) == 4);
static_assert(offsetof(SettingsRecord, cdCopyChannelMode) == 6);
static_assert(offsetof(SettingsRecord, cdCopyStart) == 20);
static_assert(offsetof(SettingsRecord, cdCopyEnd) == 24);
static_assert(offsetof(SettingsRecord, filterLowEdge) == 32);
static_assert(offsetof(SettingsRecord, wavePathSetting) == 36);
static_assert(offsetof(SettingsRecord, currentFilePath) == 292);
static_assert(offsetof(SettingsRecord, newFileSetting) == 548);

extern SettingsRecord settings;

// The speed slowed playback plays the selection at, as a stretch in
// percent (100: as recorded). Not part of the record: it is kept in a
// section of its own, beside the original keys.
extern INT16 playbackSpeed;
// The speeds the Play menu offers, slowest last.
constexpr INT16 kPlaybackSpeeds[] = {100, 125, 150, 200, 300, 400};
constexpr int kPlaybackSpeedCount = sizeof kPlaybackSpeeds / sizeof kPlaybackSpeeds[0];

constexpr const char* kSettingsFile = "MORVELO.INI";

void ReadSettings(void);
void WriteSettings(void);
void WriteNumberSetting(LPCSTR section, LPCSTR key, LONG value);
