// What our layer reads from an image's own text file before libcdio opens
// it: the data file a cue sheet names (libcdio 2.1 opens the file named
// like the cue with ".bin" instead), and the byte order of each track of a
// cue sheet or a cdrdao TOC file (raw TOC data files are big-endian),
// and the TOC file's data files by absolute path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

namespace platform::mscdex {

struct SheetFile {
  std::string hostPath;  // resolved beside the sheet, case-insensitively
  bool bigEndian = false;
};

struct SheetInfo {
  std::vector<SheetFile> files;      // in the order the sheet names them
  std::vector<bool> bigEndianTrack;  // by track number (index 0 unused)
  // Cue sheets only: one data file of whole 2352-byte sectors, with no
  // gaps the sheet adds that the file does not hold, so sector n of the
  // disc is at byte n × 2352 of the file.
  bool plainRawFile = false;
  // TOC files only: the sheet with every data file named by its absolute
  // path (libcdio looks for relative names in the current folder, not
  // beside the sheet).
  std::string absoluteText;
};

// nullopt with `error` set when the sheet cannot be read, names a data
// file that does not exist, or (cue sheets) breaks the sheet's rules:
// tracks numbered 1 to 99 one after another, each with an INDEX 01,
// indexes in order with valid times inside the data file. The message
// names the line. The Text forms take the sheet's text; data files are
// still looked for beside `path`.
std::optional<SheetInfo> ReadCueSheet(const std::string& cuePath, std::string& error);
std::optional<SheetInfo> ReadTocSheet(const std::string& tocPath, std::string& error);
std::optional<SheetInfo> ReadCueSheetText(const std::string& cuePath, const std::string& text, std::string& error);
std::optional<SheetInfo> ReadTocSheetText(const std::string& tocPath, const std::string& text, std::string& error);

// Splits a sheet line into words; double-quoted words keep their blanks.
std::vector<std::string> SheetWords(const std::string& line);

}  // namespace platform::mscdex

#pragma GCC visibility pop
