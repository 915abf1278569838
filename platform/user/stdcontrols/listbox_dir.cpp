// Directory listings in list and combo boxes: LB_DIR and CB_DIR (files
// matching a pattern, directories as "[name]", drives as "[-c-]"), and
// the dialog helpers DlgDirList and DlgDirSelect built on them. Host names
// longer than 8.3 are listed whole.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <tuple>

#include "platform/kernel.h"
#include "stdcontrols/listbox_state.h"

namespace platform::user {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "C:\WAVES\*.WAV" -> ("C:\WAVES\", "*.WAV"); "*.WAV" -> ("", "*.WAV").
std::pair<std::string, std::string> SplitSpec(const std::string& spec) {
  // The separator stays with the folder, so folder plus name gives back the spec. "C:*.WAV" splits
  // into "C:" and "*.WAV", and a spec ending in a separator gives an empty name.
  const size_t cut = spec.find_last_of("\\/:");
  if (cut == std::string::npos) return {"", spec};
  return {spec.substr(0, cut + 1), spec.substr(cut + 1)};
}

// A path that does not exist counts as no directory, which lets DirList go on to treat it as a
// folder and a pattern.
bool IsDirectory(const std::string& path) {
  struct _stat st {};
  return !path.empty() && _stat(path.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR);
}

}  // namespace

// Adds files, then directories, then drives, through the caller's add message. The result is the
// last index the control answered with, or LB_ERR when nothing was added.
LRESULT AddDirectory(HWND window, UINT attributes, const char* spec, UINT addMessage) {
  std::string pattern = spec && *spec ? spec : "*.*";
  LRESULT last = LB_ERR;
  auto add = [&](const std::string& text) {
    const LRESULT r = SendMessage(window, addMessage, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (r >= 0) last = r;
  };
  const auto [folder, name] = SplitSpec(pattern);
  // DDL_EXCLUSIVE drops the ordinary files. Together with only DDL_DRIVES or DDL_DIRECTORY it
  // skips the file search altogether; with DDL_HIDDEN the search runs and the test in the loop
  // keeps the hidden files alone.
  if (!(attributes & DDL_EXCLUSIVE) || (attributes & ~(DDL_EXCLUSIVE | DDL_DIRECTORY | DDL_DRIVES | DDL_POSTMSGS))) {
    unsigned search = _A_NORMAL;
    if (attributes & DDL_READONLY) search |= _A_RDONLY;
    if (attributes & DDL_HIDDEN) search |= _A_HIDDEN;
    if (attributes & DDL_SYSTEM) search |= _A_SYSTEM;
    _find_t found{};
    for (unsigned rc = _dos_findfirst(pattern.c_str(), search, &found); rc == 0; rc = _dos_findnext(&found)) {
      if (found.attrib & _A_SUBDIR) continue;
      // The search attributes widen what is found and ordinary files still come back, so an
      // exclusive listing must drop those with none of the requested bits.
      if ((attributes & DDL_EXCLUSIVE) && !(found.attrib & (search & ~_A_NORMAL))) continue;
      add(found.name);
    }
  }
  if (attributes & DDL_DIRECTORY) {
    // Every directory, whatever the pattern: a folder is where one goes
    // next, not what one picks.
    const std::string all = folder + "*.*";
    _find_t found{};
    for (unsigned rc = _dos_findfirst(all.c_str(), _A_SUBDIR | (attributes & DDL_HIDDEN ? _A_HIDDEN : 0), &found);
         rc == 0; rc = _dos_findnext(&found)) {
      // _A_SUBDIR adds directories to the ordinary files, so the files are filtered out here. ".."
      // stays in the list as the way up.
      if (!(found.attrib & _A_SUBDIR) || std::strcmp(found.name, ".") == 0) continue;
      add("[" + std::string(found.name) + "]");
    }
  }
  if (attributes & DDL_DRIVES) {
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      if (platform::DriveFolder(letter)) add(std::string("[-") + static_cast<char>(std::tolower(letter)) + "-]");
  }
  return last;
}

namespace {

// Makes the spec's folder the current directory first, then lists by the bare pattern, which is
// resolved against that directory. A folder that cannot be entered returns FALSE before the list
// is emptied.
int DirList(HWND dialog, LPSTR pathSpec, int controlId, int staticId, UINT fileType, bool combo) {
  std::string spec = pathSpec && *pathSpec ? pathSpec : "*.*";
  std::string folder, pattern;
  // Tested before splitting: "C:\WAVES" as an existing directory is entered whole, where SplitSpec
  // would make "WAVES" the pattern.
  if (IsDirectory(spec)) {
    folder = spec;
    pattern = "*.*";
  } else {
    std::tie(folder, pattern) = SplitSpec(spec);
    if (pattern.empty()) pattern = "*.*";
  }
  if (!folder.empty()) {
    if (folder.size() >= 2 && folder[1] == ':') {
      // _chdrive counts from 1 for A, so "c:" gives 3.
      const int drive = std::toupper(static_cast<unsigned char>(folder[0])) - 'A' + 1;
      if (_chdrive(drive) != 0) return FALSE;
      // For "C:" alone nothing is left, and the drive's own current directory is used.
      folder = folder.substr(2);
    }
    if (!folder.empty() && _chdir(folder.c_str()) != 0) {
      // "\" alone or a trailing backslash names the folder itself.
      std::string trimmed = folder;
      while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
      if (_chdir(trimmed.c_str()) != 0) return FALSE;
    }
  }
  if (controlId) {
    const HWND control = GetDlgItem(dialog, controlId);
    if (!control) return FALSE;
    SendMessage(control, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    SendMessage(control, combo ? CB_DIR : LB_DIR, static_cast<WPARAM>(fileType), reinterpret_cast<LPARAM>(pattern.c_str()));
  }
  if (staticId) {
    char cwd[MAX_PATH];
    if (_getcwd(cwd, sizeof cwd)) SetDlgItemText(dialog, staticId, Lower(cwd).c_str());
  }
  // The caller gets back the pattern without its folder. Even an empty spec comes back as "*.*",
  // so the buffer needs room for four characters.
  if (pathSpec) lstrcpy(pathSpec, pattern.c_str());
  return TRUE;
}

// TRUE means a directory or drive was chosen, and the buffer can then be used to move there. FALSE
// means a file name, or an empty buffer when nothing is selected.
BOOL DirSelect(HWND dialog, LPSTR buffer, int controlId, bool combo) {
  const HWND control = GetDlgItem(dialog, controlId);
  if (!control || !buffer) return FALSE;
  const LRESULT sel = SendMessage(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  if (sel < 0) {
    buffer[0] = 0;
    return FALSE;
  }
  const LRESULT len = SendMessage(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
  // One extra byte holds the terminator, and an error length of -1 counts as 0. The resize below
  // cuts the terminator off again so that size() and back() see only the text.
  std::string text(static_cast<size_t>(std::max<LRESULT>(0, len)) + 1, '\0');
  SendMessage(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  // "[-c-]" becomes "c:". This must come before the directory test, which would also match and
  // give "-c-\".
  if (text.size() == 5 && text.compare(0, 2, "[-") == 0 && text.compare(3, 2, "-]") == 0) {
    lstrcpy(buffer, (std::string(1, text[2]) + ":").c_str());
    return TRUE;
  }
  // "[waves]" becomes "waves\", ready for a pattern to be appended.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    lstrcpy(buffer, (text.substr(1, text.size() - 2) + "\\").c_str());
    return TRUE;
  }
  lstrcpy(buffer, text.c_str());
  return FALSE;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

int WINAPI DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT fileType) {
  return DirList(dialog, pathSpec, listId, staticId, fileType, false);
}

int WINAPI DlgDirListComboBox(HWND dialog, LPSTR pathSpec, int comboId, int staticId, UINT fileType) {
  return DirList(dialog, pathSpec, comboId, staticId, fileType, true);
}

BOOL WINAPI DlgDirSelect(HWND dialog, LPSTR buffer, int listId) { return DirSelect(dialog, buffer, listId, false); }

BOOL WINAPI DlgDirSelectComboBox(HWND dialog, LPSTR buffer, int comboId) {
  return DirSelect(dialog, buffer, comboId, true);
}
