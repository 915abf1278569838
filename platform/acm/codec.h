// The boundary between the service's front (linked by programs, no host
// sound libraries) and its codec library (libsndfile, libsoxr), which the
// front opens on first use and finds by the one entry below.
#pragma once

#include "platform/acm.h"

namespace platform::acm {

struct CodecTable {
  int version;
  std::optional<SoundFileFormat> (*query)(const std::string& path, std::string* error);
  ConvertResult (*convert)(const std::string& source, const std::string& target, const PcmWaveTarget& format,
                           const ConvertProgress& progress);
};

constexpr int kCodecVersion = 1;
constexpr char kCodecEntry[] = "morvelo_acm_codec";

std::optional<SoundFileFormat> CodecQuery(const std::string& path, std::string* error);
ConvertResult CodecConvert(const std::string& source, const std::string& target, const PcmWaveTarget& format,
                           const ConvertProgress& progress);

}  // namespace platform::acm

extern "C" __attribute__((visibility("default"))) const platform::acm::CodecTable* morvelo_acm_codec();
