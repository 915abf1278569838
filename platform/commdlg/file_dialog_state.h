// The real file dialog's state and the lists it keeps: folders (the path
// down to the folder shown, then its subfolders), the files matching the
// current patterns, the drives.
#pragma once

#include <string>
#include <vector>

#include "file_core.h"
#include "platform/user.h"

namespace platform::commdlg {

struct DialogRun {
  FileDialogRequest request;
  FileDialogAnswer answer;
  std::string folder;                 // the folder shown
  std::vector<std::string> patterns;  // what the file list lists
};

// Shows `folder`: its path and subfolders, its files, its drive.
void ShowFolder(HWND dialog, DialogRun& run, const std::string& folder);
void ListFiles(HWND dialog, const DialogRun& run);
void FillDrives(HWND dialog);
// The folder an item of the folder list stands for.
std::string FolderOfItem(HWND dialog, const DialogRun& run, int item);
void DrawFolderItem(const DRAWITEMSTRUCT& item);
// Item data of the folder list: depth, and whether it is on the path.
constexpr DWORD kOnPath = 0x100;

}  // namespace platform::commdlg
