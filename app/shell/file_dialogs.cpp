// The open and save dialogs for sound files.
#include "shell/file_dialogs.h"

#include "platform/kernel.h"
#include "shell/peers.h"

namespace {

// Pairs of shown text and pattern, ending with an empty pair.
constexpr char kFilter[] =
    "Wave file (*.WAV)\0*.wav\0"
    "Voice file (*.VOC)\0*.voc\0"
    "Digidesign Soundfile file (*.SND)\0*.snd\0";

// Every sound file the conversion service reads, then everything.
constexpr char kImportFilter[] =
    "Sound files (*.wav;*.flac;*.ogg;*.oga;*.mp3;*.aif;*.aiff)\0*.wav;*.flac;*.ogg;*.oga;*.mp3;*.aif;*.aiff\0"
    "All files (*.*)\0*.*\0";

FileProposal proposal;
char fileTitle[FILE_DIALOG_PATH_SIZE];

void Prepare(OPENFILENAME& ofn, HWND owner, LPSTR file, LPCSTR title, LPCSTR filter = kFilter) {
  ofn = OPENFILENAME{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = FILE_DIALOG_PATH_SIZE;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle;
  ofn.lpstrInitialDir = proposal.initialDir;
  ofn.lpstrTitle = title;
  ofn.Flags = 0;
  ofn.lpstrDefExt = "WAV";
}

}  // namespace

int AskOpenFileName(HWND owner, LPSTR path) {
  ProposeFromPath(path, &proposal);
  // The dialog shows only the name and starts in the initial folder.
  char file[FILE_DIALOG_PATH_SIZE];
  lstrcpyn(file, proposal.name, sizeof file);
  OPENFILENAME ofn;
  Prepare(ofn, owner, file, "Open Sound File");
  int result = GetOpenFileName(&ofn);
  if (!result && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
    file[0] = 0;
    result = GetOpenFileName(&ofn);
  }
  if (result) lstrcpyn(path, file, FILE_DIALOG_PATH_SIZE);
  return result;
}

int AskImportFileName(HWND owner, LPSTR path) {
  ProposeFromPath(path, &proposal);
  // The name field proposes every pattern of the first type, so that the
  // list shows all of them from the start.
  char file[FILE_DIALOG_PATH_SIZE];
  lstrcpyn(file, kImportFilter + lstrlen(kImportFilter) + 1, sizeof file);
  OPENFILENAME ofn;
  Prepare(ofn, owner, file, "Import Sound File", kImportFilter);
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  ofn.lpstrDefExt = nullptr;
  const int result = GetOpenFileName(&ofn);
  if (result) lstrcpyn(path, file, FILE_DIALOG_PATH_SIZE);
  return result;
}

int AskSaveFileName(HWND owner, LPSTR path) {
  ProposeFromPath(path, &proposal);
  char file[FILE_DIALOG_PATH_SIZE];
  lstrcpyn(file, proposal.name, sizeof file);
  OPENFILENAME ofn;
  Prepare(ofn, owner, file, "Save Sound File as...");
  const int result = GetSaveFileName(&ofn);
  if (result) lstrcpyn(path, file, FILE_DIALOG_PATH_SIZE);
  return result;
}

