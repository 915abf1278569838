// What the file dialogs make of names: the folder a dialog starts in, what
// the text of the name field means when OK is pressed (a file, a folder to
// go to, a pattern to list, or a name no file can have), the default
// extension, and the DOS form of paths with the host's case.
#pragma once

#include <string>
#include <vector>

namespace platform::commdlg {

enum class Typed { Empty, File, Folder, Pattern, Invalid };

struct Interpretation {
  Typed kind = Typed::Empty;
  std::string path;     // File: the full path; Folder: the folder
  std::string folder;   // Pattern: where to list it; File: the file's folder
  std::string pattern;  // Pattern: the pattern alone
};

// `typed` relative to `folder` (a DOS folder "C:\WAVES"): a drive letter,
// a leading backslash, "..", or a host path are all understood.
Interpretation Interpret(const std::string& typed, const std::string& folder, const std::string& defaultExtension);
// Whether `name` may name a file (no control characters, none of " < > |,
// wildcards only when they are allowed, a colon only after a drive letter).
bool ValidName(const std::string& name, bool wildcards);
bool HasWildcards(const std::string& name);
// The folder a DOS or host path names, if it exists, in DOS form with the
// host's case ("C:" alone is that drive's current folder).
std::string ExistingFolder(const std::string& path);
std::string CurrentFolder();
// "C:\" + "SONG.WAV", "C:\WAVES" + "SONG.WAV".
std::string Join(const std::string& folder, const std::string& name);
// The folder and name parts of a path; the folder keeps no trailing
// backslash except at a drive's root.
std::pair<std::string, std::string> Split(const std::string& path);
// "*.wav;*.voc" -> {"*.wav", "*.voc"}.
std::vector<std::string> Patterns(const std::string& list);

}  // namespace platform::commdlg
