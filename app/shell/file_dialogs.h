// The open and save dialogs for sound files, started from a current path:
// its folder is where the dialog opens, its file name the proposal.
#pragma once

#include "platform/windef.h"

constexpr int FILE_DIALOG_PATH_SIZE = 256;

// Nonzero when the user chose a file; its full path is then in `path`
// (a buffer of FILE_DIALOG_PATH_SIZE bytes), which is untouched otherwise.
int AskOpenFileName(HWND owner, LPSTR path);
int AskSaveFileName(HWND owner, LPSTR path);
// The dialog "Import Sound File": every sound file the conversion service
// reads, or all files; it opens in the folder of `path`.
int AskImportFileName(HWND owner, LPSTR path);

// The proposal made from a current path: the initial folder and the file
// name shown in the dialog.
struct FileProposal {
  char initialDir[FILE_DIALOG_PATH_SIZE];
  char name[FILE_DIALOG_PATH_SIZE];
};
void ProposeFromPath(LPCSTR path, FileProposal* proposal);
