#include "conversion.h"

#include "cli_common.h"
#include "velkat10/progress.h"

namespace cli {

namespace {

// The service names the files by path; a temporary standing in for
// standard input or output is named as the user knows it.
std::string Renamed(std::string text, const NamedFile& file) {
  if (file.path == file.name || file.path.empty()) return text;
  for (size_t at = text.find(file.path); at != std::string::npos; at = text.find(file.path, at + file.name.size()))
    text.replace(at, file.path.size(), file.name);
  return text;
}

}  // namespace

int ConvertSound(const NamedFile& in, const NamedFile& out, const platform::acm::PcmWaveTarget& format,
                 const char* caption) {
  INITSLIDER(0, caption, in.name.c_str());
  const auto result = platform::acm::ConvertToPcmWave(in.path, out.path, format, [](uint64_t done, uint64_t total) {
    if (total == 0) return NEXTSLIDE(0, 1) != 0;  // length unknown: the bar stays empty, Ctrl-C still stops
    // The progress protocol counts in signed 32 bits.
    while (total > 0x7FFFFFFF) {
      done >>= 1;
      total >>= 1;
    }
    return NEXTSLIDE(static_cast<LONG>(done), static_cast<LONG>(total)) != 0;
  });
  EXITSLIDER();
  switch (result.status) {
    case platform::acm::ConvertStatus::Converted:
      return kExitSuccess;
    case platform::acm::ConvertStatus::Stopped:
      PrintError((Interrupted() ? StoppedBy() : std::string("stopped")) + "; " + out.name + " was not written");
      return Interrupted() ? InterruptedStatus() : kExitFailure;
    case platform::acm::ConvertStatus::Failed:
      break;
  }
  PrintError(Renamed(Renamed(result.error, in), out));
  return kExitFailure;
}

}  // namespace cli
