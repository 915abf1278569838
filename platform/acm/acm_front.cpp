// The service's front: opens the codec library on the first call, as the
// layer's other host plug-ins are opened (beside the layer's libraries, or
// in the program's library folders).
#include <mutex>
#include <string>

#include "codec.h"
#include "platform/module.h"

namespace platform::acm {

namespace {

// Outcome of the single load attempt: either table is set and error stays empty, or table is null
// and error holds the text that later calls report.
struct Codec {
  const CodecTable* table = nullptr;
  std::string error;
};

// The first caller runs the load while concurrent callers wait in call_once. A failed load returns
// normally from the lambda, so it counts as done: later calls get the same stored error and no new
// attempt is made.
const Codec& LoadCodec() {
  static Codec codec;
  static std::once_flag once;
  std::call_once(once, [] {
    using Entry = const CodecTable* (*)();
    std::string whyNot;
    const auto entry = reinterpret_cast<Entry>(HostPluginEntry(MORVELO_ACM_CODEC_FILE, kCodecEntry, &whyNot));
    if (!entry) {
      codec.error = "the sound conversion library could not be loaded: " + (whyNot.empty() ? "not found" : whyNot);
      return;
    }
    const CodecTable* table = entry();
    // The version is compared before the table is stored, so query and convert are never called
    // through a table laid out for another version.
    if (!table || table->version != kCodecVersion) {
      codec.error = std::string("the sound conversion library ") + MORVELO_ACM_CODEC_FILE + " does not match this program";
      return;
    }
    codec.table = table;
  });
  return codec;
}

}  // namespace

bool ServiceAvailable(std::string* error) {
  const Codec& codec = LoadCodec();
  if (!codec.table && error) *error = codec.error;
  return codec.table != nullptr;
}

std::optional<SoundFileFormat> QuerySoundFile(const std::string& path, std::string* error) {
  const Codec& codec = LoadCodec();
  if (!codec.table) {
    if (error) *error = "can't read " + path + ": " + codec.error;
    return std::nullopt;
  }
  // The codec writes its own reason into error from here on; the prefix above serves only a codec
  // that did not load.
  return codec.table->query(path, error);
}

ConvertResult ConvertToPcmWave(const std::string& source, const std::string& target, const PcmWaveTarget& format,
                               const ConvertProgress& progress) {
  const Codec& codec = LoadCodec();
  if (!codec.table) {
    ConvertResult result;
    result.error = "can't convert " + source + ": " + codec.error;
    return result;
  }
  return codec.table->convert(source, target, format, progress);
}

}  // namespace platform::acm
