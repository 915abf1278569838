// Cue sheets and cdrdao TOC files through our reader, and each sheet the
// reader accepts on through libcdio, which trusts what it is given: a
// sheet that passes our checks must not crash it. The data files named
// "DISC.BIN" and "disc.raw" exist beside the sheets (300 sectors).
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <sanitizer/lsan_interface.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "image_sheets.h"

namespace fs = std::filesystem;

namespace {

void Quiet(cdio_log_level_t, const char[]) {}

// Made once, removed at exit; never destroyed, so the exit handler
// still finds it.
const fs::path& Folder() {
  static const fs::path* folder = [] {
    std::string pattern = (fs::temp_directory_path() / "cuesheet-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const auto* made = new fs::path(pattern);
    const std::string audio(300 * 2352, '\x01');
    for (const char* name : {"DISC.BIN", "FUZZ.BIN", "disc.raw"}) std::ofstream(*made / name, std::ios::binary) << audio;
    cdio_log_set_handler(Quiet);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*folder, ignored);
    });
    return made;
  }();
  return *folder;
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

// The questions our backend asks of an image it opened. libcdio's own
// parsers leak on many a sheet they refuse; that is not looked for here.
void Query(const fs::path& sheet, driver_id_t driver) {
  __lsan::ScopedDisabler notLibcdiosLeaks;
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
  const fs::path& folder = Folder();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const fs::path cue = folder / "FUZZ.CUE";
  if (platform::mscdex::ReadCueSheetText(cue.string(), text, error)) {
    Write(cue, text);
    Query(cue, DRIVER_BINCUE);
  }
  const fs::path toc = folder / "FUZZ.TOC";
  if (auto sheet = platform::mscdex::ReadTocSheetText(toc.string(), text, error)) {
    Write(toc, sheet->absoluteText);
    Query(toc, DRIVER_CDRDAO);
  }
  return 0;
}
