// Copying the distribution: the confirmation, the destination folder, the
// first settings, every file of the table expanded into place with the
// progress window, and the questions when a file is missing, cannot be
// made or would replace a newer one.
#include <algorithm>

#include "install.h"
#include "velkat10/progress.h"

// The layer's libraries the programs run on (LAYER_FILE("libw16...so")),
// listed by the build.
#include "layer_files.h"

const DistributionFile distributionFiles[] = {
    {"SETUP.EXE", "\\SETUP.EXE", 60000},
    {"MORVELO.HL_", "\\MORVELO.HLP", 170000},
    {"MORVELO.EX_", "\\MORVELO.EXE", 120000},
    {"VELKAT10.DLL", "\\VELKAT10.DLL", 70000},
    {"TRAKDISC.DL_", "\\TRAKDISC.DLL", 30000},
    {"VENDOR.TXT", "\\VENDOR.TXT", 3000},
    {"README.TXT", "\\README.TXT", 3000},
    // The installed programs find these beside themselves, and the help
    // file's menu entry opens it with the help viewer.
#define LAYER_FILE(name) {name, "\\" name, 50000},
    MORVELO_LAYER_FILES
#undef LAYER_FILE
    {"WINHELP.EXE", "\\WINHELP.EXE", 40000},
    {nullptr, nullptr, 0},
};

namespace {

HCURSOR savedCursor = 0;
// The composed paths (targets, the help file) live in 256-byte buffers.
constexpr int kPathSize = 256;

void ShowWaitCursor(void) { SetCursor(LoadCursor(0, IDC_WAIT)); }

// Whether every path the installation composes from the folder fits.
BOOL FolderFits(LPCSTR destination) {
  int longest = lstrlen("\\WAVEDATA\\UNTITLED.WAV");
  for (const DistributionFile* f = distributionFiles; f->source; ++f)
    if (f->target[0] != 'W') longest = std::max(longest, lstrlen(f->target));
  return lstrlen(destination) + longest < kPathSize;
}

}  // namespace

int CreateFolder(LPCSTR path) {
  struct _find_t found;
  if (_dos_findfirst(path, _A_SUBDIR | _A_HIDDEN | _A_SYSTEM | _A_RDONLY, &found) == 0) return 1;
  if (_mkdir(path) == 0) return 1;
  char text[400];
  wsprintf(text, "Can't create folder:\n'%s'\n", path);
  MessageBox(setupWindow, text, "Create", MB_OK);
  return 0;
}

int IsTargetNewer(LPCSTR targetPath, LPCSTR sourcePath) {
  const HFILE source = _lopen(sourcePath, OF_READ);
  if (source == HFILE_ERROR) return 0;
  _lclose(source);
  const HFILE target = _lopen(targetPath, OF_READ);
  if (target == HFILE_ERROR) return 0;
  _lclose(target);
  struct _stat sourceInfo, targetInfo;
  if (_stat(sourcePath, &sourceInfo) != 0 || _stat(targetPath, &targetInfo) != 0) return 0;
  const LONG sourceTime = sourceInfo.st_mtime;
  const LONG targetTime = targetInfo.st_mtime;
  if (targetTime <= sourceTime) return 0;
  char text[700];
  wsprintf(text, "Copying\n  '%s' \nwill destroy a newer file\n  '%s'\n\nOverwrite the newer File anyway?", sourcePath,
           targetPath);
  return MessageBox(GetFocus(), text, "Copying files", MB_ICONQUESTION | MB_YESNO) == IDYES ? 0 : 1;
}

int CopyDistributionFile(LPCSTR destination, LPCSTR targetName, LPCSTR sourceName) {
  char targetPath[kPathSize];
  const BOOL inWindows = targetName[0] == 'W';
  LPCSTR folder = inWindows ? windowsDirectory : destination;
  LPCSTR name = inWindows ? targetName + 1 : targetName;
  if (lstrlen(folder) + lstrlen(name) >= kPathSize) return 0;  // RunInstallation refuses such folders first
  wsprintf(targetPath, "%s%s", folder, name);

  if (IsTargetNewer(targetPath, sourceName) == 1) return 1;

  char text[700];
  OFSTRUCT sourceInfo, targetInfo;
  HFILE source;
  while ((source = LZOpenFile(sourceName, &sourceInfo, OF_READ)) < 0) {
    SetCursor(savedCursor);
    wsprintf(text,
             "Error opening\n  '%s'\nFile not found! Installation files must be in same folder as Installation "
             "programme...",
             sourceName);
    const int answer =
        MessageBox(setupWindow, text, "Error in installation", MB_ABORTRETRYIGNORE | MB_ICONQUESTION | MB_DEFBUTTON3);
    if (answer == IDABORT) return 0;
    ShowWaitCursor();
    if (answer == IDIGNORE) return 1;
  }

  wsprintf(text, "Error creating\n\t'%s'!\nContinue anyway?", targetPath);
  const HFILE target = LZOpenFile(targetPath, &targetInfo, OF_CREATE);
  if (target < 0) {
    SetCursor(savedCursor);
    const int answer = MessageBox(setupWindow, text, "Error in installation", MB_ICONQUESTION | MB_YESNO);
    LZClose(source);
    if (answer != IDYES) return 0;
    ShowWaitCursor();
    return 1;
  }
  // A copy that fails (a broken compressed file, a full disk) leaves the
  // target as it was and is asked about like a target that cannot be made.
  const LONG copied = CopyLZFile(source, target);
  LZClose(source);
  LZClose(target);
  if (copied < 0) {
    SetCursor(savedCursor);
    const int answer = MessageBox(setupWindow, text, "Error in installation", MB_ICONQUESTION | MB_YESNO);
    if (answer != IDYES) return 0;
    ShowWaitCursor();
  }
  return 1;
}

int InstallFiles(LPCSTR destination) {
  char value[kPathSize];
  wsprintf(value, "%s\\WAVEDATA\\UNTITLED.WAV", destination);
  WritePrivateProfileString("System", "CurFile", value, "MORVELO.INI");
  WritePrivateProfileString("Version", "number", "v1.2", "MORVELO.INI");
  WritePrivateProfileString("Version", "language", "English", "MORVELO.INI");

  savedCursor = SetCursor(LoadCursor(0, IDC_WAIT));
  wsprintf(value, "%s\\WAVEDATA", destination);
  CreateFolder(value);

  LONG total = 0;
  for (const DistributionFile* f = distributionFiles; f->source; ++f) total += f->estimate;
  LONG done = 0;
  BOOL aborted = FALSE;
  LZStart();
  for (const DistributionFile* f = distributionFiles; f->source; ++f) {
    done += f->estimate;
    if (!CopyDistributionFile(destination, f->target, f->source)) {
      aborted = TRUE;
      break;
    }
    NEXTSLIDE(done, total);
  }
  LZDone();
  SetCursor(savedCursor);
  return aborted ? 0 : 1;
}

int RunInstallation(void) {
  if (!FolderFits(destinationFolder)) {
    char text[400];
    wsprintf(text, "The folder name is too long:\n'%s'\nPlease choose a shorter one.", destinationFolder);
    MessageBox(GetFocus(), text, "Installation info", MB_ICONERROR | MB_OK);
    return 0;
  }
  char text[400];
  wsprintf(text, "Requested files will be installed to\n'%s'\nOk to install %s", destinationFolder, "Morvelo v1.2");
  if (MessageBox(GetFocus(), text, "Installation info", MB_ICONQUESTION | MB_OKCANCEL) != IDOK) return 0;
  if (!CreateFolder(destinationFolder)) return 0;
  INITSLIDER(GetFocus(), "Installation", "Please wait");
  const int result = InstallFiles(destinationFolder);
  EXITSLIDER();
  if (!result) return 0;
  BuildProgramGroup(destinationFolder);
  SetWindowPos(setupWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 1;
}
