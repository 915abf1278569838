// The service's front: opens the codec library on the first call, from the
// folder this library was loaded from (the build tree, or where the
// package installed both), else by name through the loader's search path.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "codec.h"

namespace platform::acm {

namespace {

struct Codec {
  const CodecTable* table = nullptr;
  std::string error;
};

std::string FolderOfThisLibrary() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&FolderOfThisLibrary), &info) || !info.dli_fname) return {};
  const std::string file = info.dli_fname;
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

const Codec& LoadCodec() {
  static Codec codec;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = nullptr;
    if (const std::string folder = FolderOfThisLibrary(); !folder.empty())
      library = dlopen((folder + MORVELO_ACM_CODEC_FILE).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) library = dlopen(MORVELO_ACM_CODEC_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = dlerror();
      codec.error = std::string("the sound conversion library could not be loaded: ") + (reason ? reason : "not found");
      return;
    }
    using Entry = const CodecTable* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, kCodecEntry));
    const CodecTable* table = entry ? entry() : nullptr;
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
