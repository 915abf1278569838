// The proposal of the file dialogs. Names and folders are kept whole: the
// layer's host names are longer than DOS's 8.3, and cutting them would
// propose a different file.
#include "platform/kernel.h"
#include "shell/file_dialogs.h"

void ProposeFromPath(LPCSTR path, FileProposal* proposal) {
  if (!path || !*path) {
    lstrcpy(proposal->name, "untitled.dat");
    if (!_getcwd(proposal->initialDir, sizeof proposal->initialDir)) proposal->initialDir[0] = 0;
    return;
  }
  const bool hasDrive = path[0] && path[1] == ':';
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || (p == path + 1 && *p == ':')) name = p + 1;
  lstrcpyn(proposal->name, name, sizeof proposal->name);
  if (!hasDrive) {
    // Without a drive the folder part of the path is not used.
    if (!_getcwd(proposal->initialDir, sizeof proposal->initialDir)) proposal->initialDir[0] = 0;
    return;
  }
  // Drive and folder without the closing backslash: "C:\WAVES", or "C:" alone
  // for a file in the root (the drive's current folder).
  int length = static_cast<int>(name - path);
  if (length > 2 && (path[length - 1] == '\\' || path[length - 1] == '/')) --length;
  if (length >= static_cast<int>(sizeof proposal->initialDir)) length = sizeof proposal->initialDir - 1;
  lstrcpyn(proposal->initialDir, path, length + 1);
}
