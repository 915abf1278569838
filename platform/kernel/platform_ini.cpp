// PLATFORM.INI: the layer's settings for drives, the CD source, audio and
// the display. Every value is checked; one that cannot be used is reported
// with its line and replaced by its default, never half-applied.
#include "platform/platform_ini.h"

#include <strings.h>

#include <algorithm>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/kernel.h"
#include "profile_document.h"

namespace fs = std::filesystem;
using platform::profile::Document;
using platform::profile::SameName;

namespace platform {
namespace {

// Turns the text of PLATFORM.INI into a PlatformSettings and installs its drive map.
// CurrentPlatformSettings is the cached way in: when the root folder differs from the one last
// applied, it calls ReadPlatformSettings and then ApplyDriveMap. Reading parses the file into a
// Document and hands one Reader to a function per section; drives go first because the CD letter
// is checked against them. Reader returns nullopt for a value that is absent or refused, so the
// default already in the settings stays, and a refusal also adds a line to their problems list.
struct Reader {
  const Document& document;
  std::vector<std::string>& problems;

  // A value with a NUL byte cannot be a name or a number the layer passes on.
  std::optional<std::string> Value(const char* section, std::string_view key) const {
    auto value = document.Value(section, key);
    if (value && value->find('\0') != std::string::npos) {
      Problem(section, std::string(key), "holds a byte the layer cannot read");
      return std::nullopt;
    }
    return value;
  }
  void Problem(const char* section, const std::string& key, const std::string& what) const {
    // LineOf finds the first key of that name, the same one Value reads, so the number points at
    // the entry that was refused.
    const int line = document.LineOf(section, key);
    std::string shown;  // a NUL byte shown, so the report is not cut there
    for (char c : key) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    problems.push_back("PLATFORM.INI line " + std::to_string(line) + ": [" + section + "] " + shown + " " + what);
  }
  std::optional<int> Integer(const char* section, const char* key, int low, int high) const {
    const auto text = Value(section, key);
    if (!text) return std::nullopt;
    char* end = nullptr;
    const long number = std::strtol(text->c_str(), &end, 10);
    // strtol leaves end at the first character it did not take: "640x" stops at the x and is
    // refused. Value has already turned away NUL bytes, so a zero here is the real end of the
    // text. Empty text needs its own test, as end then points at the terminator too.
    if (text->empty() || *end) {
      Problem(section, key, "\"" + *text + "\" is not a number");
      return std::nullopt;
    }
    // Checked as a long, before the cast to int. For a number too big for it strtol returns the
    // largest or smallest long, which is refused here as well.
    if (number < low || number > high) {
      Problem(section, key, *text + " is outside " + std::to_string(low) + " to " + std::to_string(high));
      return std::nullopt;
    }
    return static_cast<int>(number);
  }
  // The index of the value among `choices`, ignoring case.
  std::optional<int> Choice(const char* section, const char* key, std::initializer_list<const char*> choices) const {
    const auto text = Value(section, key);
    if (!text) return std::nullopt;
    int index = 0;
    std::string listed;
    // The position in the list is the result, so callers depend on the order they pass: with
    // "sdl", "null" the value "NULL" gives 1. On a miss the loop has also built "sdl, null" for
    // the report.
    for (const char* choice : choices) {
      if (SameName(*text, choice)) return index;
      listed += (index++ ? ", " : "") + std::string(choice);
    }
    Problem(section, key, "\"" + *text + "\" is not one of " + listed);
    return std::nullopt;
  }
  void UnknownKeys(const char* section, std::initializer_list<const char*> known) const {
    for (const std::string& key : document.Keys(section)) {
      bool listed = false;
      for (const char* name : known) listed = listed || SameName(key, name);
      if (!listed) Problem(section, key, "is not a setting of this section");
    }
  }
};

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

// The value must not be empty, since front() is read; ReadDrives refuses empty ones first. With
// HOME set to /home/u, "~/games" becomes /home/u/games, while plain "games" is taken as a folder
// under the root folder.
std::string HostFolder(const std::string& rootFolder, const std::string& value) {
  if (value == "~") return HomeFolder();
  if (value.starts_with("~/")) return HomeFolder() + value.substr(1);
  if (value.front() == '/') return value;
  return (fs::path(rootFolder) / value).string();
}

// Replaces the folder of a letter already listed, so a letter has one mapping and an entry for H
// takes the place of the default.
void SetDrive(std::vector<DriveMapping>& drives, char letter, const std::string& folder) {
  for (auto& drive : drives)
    if (drive.letter == letter) {
      drive.hostFolder = folder;
      return;
    }
  drives.push_back({letter, folder});
}

void ReadDrives(const Reader& reader, const std::string& root, PlatformSettings& settings) {
  // The defaults go in first: a refused entry for C, H or Z leaves the mapping given here, and a
  // refused entry for another letter leaves that letter unmapped.
  settings.drives = {{'C', (fs::path(root) / "drive_c").string()}, {'H', HomeFolder()}, {'Z', "/"}};
  for (const std::string& key : reader.document.Keys("drives")) {
    const bool letter = key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]));
    if (!letter) {
      reader.Problem("drives", key, "is not a drive letter");
      continue;
    }
    const auto read = reader.Value("drives", key);
    if (!read) continue;
    const std::string& value = *read;
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (SameName(value, "none")) {
      if (drive == 'C') {
        reader.Problem("drives", key, "cannot be unmapped: it holds the Windows directory");
        continue;
      }
      std::erase_if(settings.drives, [&](const DriveMapping& d) { return d.letter == drive; });
      // Dropping the mapping alone would not clear a folder already set for this letter in the
      // path resolver; ApplyDriveMap uses this list to do that.
      settings.unmapped.push_back(drive);
      continue;
    }
    if (value.empty()) {
      reader.Problem("drives", key, "names no folder");
      continue;
    }
    const std::string folder = HostFolder(root, value);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
      reader.Problem("drives", key, "\"" + value + "\" is not a folder");
      continue;
    }
    SetDrive(settings.drives, drive, fs::weakly_canonical(folder, error).string());
    std::erase(settings.unmapped, drive);
  }
  std::sort(settings.drives.begin(), settings.drives.end(),
            [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
}

void ReadCdrom(const Reader& reader, PlatformSettings& settings) {
  reader.UnknownKeys("cdrom", {"source", "letter"});
  if (auto source = reader.Value("cdrom", "source"); source && !source->empty()) settings.cdrom.source = *source;
  if (auto letter = reader.Value("cdrom", "letter")) {
    const bool valid = letter->size() == 1 && std::isalpha(static_cast<unsigned char>((*letter)[0]));
    const char drive = valid ? static_cast<char>(std::toupper(static_cast<unsigned char>((*letter)[0]))) : 0;
    // The drives compared include the defaults, so "z" is refused unless [drives] has unmapped Z.
    // An invalid letter gives drive 0, which matches no mapping, and is reported by the first test
    // below.
    const bool taken = std::any_of(settings.drives.begin(), settings.drives.end(),
                                   [&](const DriveMapping& d) { return d.letter == drive; });
    if (!valid) reader.Problem("cdrom", "letter", "\"" + *letter + "\" is not a drive letter");
    else if (taken) reader.Problem("cdrom", "letter", *letter + ": is already a drive of [drives]");
    else settings.cdrom.letter = drive;
  }
}

void ReadAudio(const Reader& reader, PlatformSettings& settings) {
  reader.UnknownKeys("audio", {"device"});
  if (auto device = reader.Choice("audio", "device", {"sdl", "null"}))
    settings.audio.device = *device == 0 ? AudioDevice::Sdl : AudioDevice::Null;
}

void ReadDisplay(const Reader& reader, PlatformSettings& settings) {
  reader.UnknownKeys("display", {"backend", "width", "height", "scale", "renderer"});
  if (auto backend = reader.Choice("display", "backend", {"auto", "sdl", "headless"}))
    settings.display.kind = *backend == 0 ? DisplayKind::Automatic : *backend == 1 ? DisplayKind::Sdl : DisplayKind::Headless;
  // The smallest screen the dialogs fit on, and far beyond any monitor.
  if (auto width = reader.Integer("display", "width", 320, 16384)) settings.display.width = *width;
  if (auto height = reader.Integer("display", "height", 200, 16384)) settings.display.height = *height;
  if (auto scale = reader.Integer("display", "scale", 0, 16)) settings.display.scale = *scale;
  if (auto renderer = reader.Choice("display", "renderer", {"software", "accelerated"}))
    settings.display.accelerated = *renderer == 1;
}

std::optional<fs::path> SettingsFile(const std::string& rootFolder) {
  std::error_code error;
  // The error_code form turns a root folder that cannot be opened into an empty loop instead of an
  // exception, and the caller carries on with the defaults.
  for (const auto& entry : fs::directory_iterator(rootFolder, error))
    if (strcasecmp(entry.path().filename().c_str(), "PLATFORM.INI") == 0) return entry.path();
  return std::nullopt;
}

}  // namespace

PlatformSettings ReadPlatformSettings(const std::string& rootFolder) {
  PlatformSettings settings;
  std::string text;
  // Without a file the text stays empty and parses to a document with no sections, so the readers
  // below find nothing to change or report.
  if (const auto file = SettingsFile(rootFolder)) {
    std::ifstream in(*file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const Document document = Document::Parse(text);
  const Reader reader{document, settings.problems};
  ReadDrives(reader, rootFolder, settings);
  ReadCdrom(reader, settings);
  ReadAudio(reader, settings);
  ReadDisplay(reader, settings);
  return settings;
}

void ApplyDriveMap(const PlatformSettings& settings) {
  for (const DriveMapping& drive : settings.drives) SetDriveFolder(drive.letter, drive.hostFolder);
  // With an empty folder DriveFolder answers nullopt for the letter. C would fall back to drive_c
  // under the root, but ReadDrives never puts C in this list.
  for (char letter : settings.unmapped) SetDriveFolder(letter, "");
  // Resolved only after the map is set, so the system folders are made under the C folder just
  // chosen.
  if (const auto system = ResolvePath("C:\\WINDOWS\\SYSTEM")) {
    std::error_code ignored;
    fs::create_directories(*system, ignored);
  }
}

const PlatformSettings& CurrentPlatformSettings() {
  static std::recursive_mutex lock;
  static std::string appliedRoot;
  static PlatformSettings settings;
  static bool applying = false;
  const std::string root = RootFolder();
  std::lock_guard guard(lock);
  // Applying the drive map resolves paths, and path resolution may ask for
  // the settings: the ones being applied are the answer.
  if (root != appliedRoot && !applying) {
    // The lock is recursive, so a nested call on this thread gets past it; this flag keeps that
    // call from starting a second read. Other threads wait at the lock until the map is applied.
    applying = true;
    settings = ReadPlatformSettings(root);
    ApplyDriveMap(settings);
    appliedRoot = root;
    applying = false;
  }
  return settings;
}

}  // namespace platform
