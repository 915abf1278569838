// Cue sheets and cdrdao TOC files through our reader, and each sheet the
// reader accepts on through libcdio, which trusts what it is given: a
// sheet that passes our checks must not crash it. The data files named
// "DISC.BIN" and "disc.raw" exist beside the sheets (300 sectors).
#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "image_sheets.h"

namespace {

void Quiet(cdio_log_level_t, const char[]) {}

// The root with the data files the sheets name; libcdio opens the one
// named like the cue whatever its FILE line says.
const std::string& Folder() {
  static const std::string& folder = []() -> const std::string& {
    const std::string audio(300 * 2352, '\x01');
    for (const char* name : {"DISC.BIN", "FUZZ.BIN", "disc.raw"})
      std::ofstream(morvelo::fuzz::Root() + "/" + name, std::ios::binary) << audio;
    cdio_log_set_handler(Quiet);
    return morvelo::fuzz::Root();
  }();
  return folder;
}

// The questions our backend asks of an image it opened.
void Query(const std::string& sheet, driver_id_t driver) {
  CdIo_t* cdio = cdio_open(sheet.c_str(), driver);
  if (!cdio) return;
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t tracks = cdio_get_num_tracks(cdio);
  if (first != CDIO_INVALID_TRACK && tracks != CDIO_INVALID_TRACK) {
    for (int t = first; t < first + tracks && t <= 99; ++t) {
      const auto number = static_cast<track_t>(t);
      (void)cdio_get_track_format(cdio, number);
      (void)cdio_get_track_lsn(cdio, number);
      (void)cdio_get_track_channels(cdio, number);
    }
    (void)cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  }
  cdio_destroy(cdio);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::string cue = folder + "/FUZZ.CUE";
  if (platform::mscdex::ReadCueSheetText(cue, text, error)) {
    morvelo::fuzz::WriteInput("FUZZ.CUE", data, size);
    Query(cue, DRIVER_BINCUE);
  }
  const std::string toc = folder + "/FUZZ.TOC";
  if (auto sheet = platform::mscdex::ReadTocSheetText(toc, text, error)) {
    const auto& absolute = sheet->absoluteText;
    morvelo::fuzz::WriteInput("FUZZ.TOC", reinterpret_cast<const uint8_t*>(absolute.data()), absolute.size());
    Query(toc, DRIVER_CDRDAO);
  }
  return 0;
}
