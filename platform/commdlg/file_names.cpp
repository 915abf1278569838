// Names as the file dialogs take them. Paths are DOS paths
// ("C:\WAVES\SONG.WAV") resolved by the layer's case-insensitive resolver;
// what exists keeps the host's case, names longer than 8.3 stay whole.
#include "file_names.h"

#include <cctype>
#include <optional>

#include "platform/kernel.h"

namespace platform::commdlg {
namespace {

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

// "C:\A\.\B\..\C" -> "C:\A\C"; a leading ".." stays at the root.
std::string Normalize(const std::string& dos) {
  // A host path that no drive maps passes through unchanged.
  if (!HasDrive(dos)) return dos;
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 2; i <= dos.size(); ++i) {
    // A backslash is imagined after the last character, so the final part is flushed like the
    // others. "C:" alone comes out as "C:\".
    const char c = i < dos.size() ? dos[i] : '\\';
    if (c != '\\') {
      part += c;
      continue;
    }
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  std::string out(1, static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0]))));
  out += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  return out;
}

// The DOS form of what was typed, relative to `folder`.
std::string ToDos(std::string typed, const std::string& folder) {
  // Tested before slashes are turned round, since afterwards a host path would look like one from
  // the root of the current drive.
  if (!typed.empty() && typed[0] == '/') {
    // A host path: its drive if one maps it, else as it is.
    if (auto host = ResolvePath(typed.c_str()))
      if (auto dos = DosPathFromHost(*host)) return Normalize(*dos);
    return typed;
  }
  for (char& c : typed)
    if (c == '/') c = '\\';
  if (HasDrive(typed)) {
    const std::string rest = typed.substr(2);
    if (!rest.empty() && rest[0] == '\\') return Normalize(typed);
    char here[MAX_PATH];
    const int drive = std::toupper(static_cast<unsigned char>(typed[0])) - 'A' + 1;
    // "C:SONG.WAV" is relative to the current folder of drive C, whose number here is 3 (A is 1).
    // If that folder cannot be had, the drive's root stands in.
    const std::string base = _getdcwd(drive, here, sizeof here) ? std::string(here) : typed.substr(0, 2) + "\\";
    return Normalize(Join(base, rest));
  }
  // A leading backslash means the root of the drive that `folder` is on: "\TAKES" from "C:\WAVES"
  // is "C:\TAKES".
  if (!typed.empty() && typed[0] == '\\') return Normalize(folder.substr(0, 2) + typed);
  return Normalize(Join(folder, typed));
}

// With the host's case where the path exists.
std::string Canonical(const std::string& path) {
  if (auto host = ResolvePath(path.c_str()))
    if (auto dos = DosPathFromHost(*host)) return *dos;
  return path;
}

bool IsFolder(const std::string& path) {
  struct _stat st {};
  return !path.empty() && _stat(path.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR);
}

}  // namespace

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool ValidName(const std::string& name, bool wildcards) {
  if (name.empty() || name.size() >= MAX_PATH) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    // Unsigned, so that characters from 0x80 up are not taken for negative values and refused as
    // control characters.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == '"' || c == '<' || c == '>' || c == '|') return false;
    if ((c == '*' || c == '?') && !wildcards) return false;
    // A colon passes at index 1 after a letter, so "C:SONG.WAV" is valid and "SONG:1" is not.
    if (c == ':' && !(i == 1 && std::isalpha(static_cast<unsigned char>(name[0])))) return false;
  }
  return true;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  // Nothing is put after a colon, so "C:" and "SONG.WAV" give "C:SONG.WAV", still relative to the
  // drive's current folder.
  return (last == '\\' || last == '/' || last == ':') ? folder + name : folder + "\\" + name;
}

std::pair<std::string, std::string> Split(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) {
    // "C:SONG.WAV" has no separator, yet its drive counts as the folder part.
    if (HasDrive(path)) return {path.substr(0, 2), path.substr(2)};
    return {"", path};
  }
  std::string folder = path.substr(0, cut + 1);
  // The root keeps its backslash: "C:\", "/".
  const bool root = (folder.size() == 3 && HasDrive(folder)) || folder == "/";
  if (!root) folder.pop_back();
  return {folder, path.substr(cut + 1)};
}

std::vector<std::string> Patterns(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  // Runs once even for an empty list, and blank entries are dropped, so "" and ";" both give an
  // empty result. Callers must supply their own fallback.
  while (start <= list.size()) {
    const size_t end = list.find(';', start);
    const std::string one = Trim(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!one.empty()) out.push_back(one);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string CurrentFolder() {
  char here[MAX_PATH];
  return _getcwd(here, sizeof here) ? std::string(here) : std::string("C:\\");
}

std::string ExistingFolder(const std::string& path) {
  const std::string trimmed = Trim(path);
  if (trimmed.empty()) return {};
  const std::string dos = ToDos(trimmed, CurrentFolder());
  // An empty result means there is no such folder.
  return IsFolder(dos) ? Canonical(dos) : std::string();
}

Interpretation Interpret(const std::string& typed, const std::string& folder, const std::string& defaultExtension) {
  Interpretation out;
  const std::string t = Trim(typed);
  if (t.empty()) return out;
  // From here on an early return means Invalid, unless a later step has set another kind.
  out.kind = Typed::Invalid;
  if (!ValidName(t, true)) return out;
  const std::string dos = ToDos(t, folder);
  // Folders are tested first, so "TAKES" opens an existing folder of that name instead of becoming
  // the file "TAKES.WAV".
  if (IsFolder(dos)) {
    out.kind = Typed::Folder;
    out.path = Canonical(dos);
    return out;
  }
  auto [where, name] = Split(dos);
  // Wildcards may stand in the last part alone: "C:\W*\SONG.WAV" is invalid.
  if (HasWildcards(where) || name.empty()) return out;
  if (HasWildcards(name)) {
    if (!IsFolder(where)) return out;
    out.kind = Typed::Pattern;
    out.folder = Canonical(where);
    out.pattern = name;
    return out;
  }
  if (name.back() == '.') {
    // A closing dot says "no extension": nothing is added.
    name.pop_back();
  } else if (name.find('.') == std::string::npos && !defaultExtension.empty()) {
    // With the default extension "WAV", "SONG" becomes "SONG.WAV", while "SONG.V2" has a dot and
    // stays.
    name += "." + defaultExtension;
  }
  if (name.empty()) return out;
  // The folder need not exist: the dialog asks for no existing path.
  out.kind = Typed::File;
  out.folder = Canonical(where);
  out.path = Canonical(Join(where, name));
  return out;
}

}  // namespace platform::commdlg
