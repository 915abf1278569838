// The common file dialogs: GetOpenFileName and GetSaveFileName as the
// classic dialog (a name field over the file list, the directories, the
// file types from the filter pairs, the drives), and the presenters that
// answer them: the real dialog, or a test script that records what the
// program asked and answers what the test queued.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

using LPOFNHOOKPROC = UINT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;        // pairs of shown text and pattern ("*.wav;*.voc"), ending with an empty one
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;        // 1 for the first pair; set to the pair in use on return
  LPSTR lpstrFile;           // the name proposed; the chosen full path on return
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;      // the chosen file's name alone on return
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  UINT nFileOffset;          // where the name starts in lpstrFile
  UINT nFileExtension;       // where its extension starts (after the dot)
  LPCSTR lpstrDefExt;        // appended (with a dot) to a name without extension
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using LPOPENFILENAME = OPENFILENAME*;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;

// CommDlgExtendedError codes.
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE with the chosen path in lpstrFile; FALSE when cancelled or failed
// (CommDlgExtendedError says which: 0 for a cancel). A proposed name the
// dialog cannot take (characters no file name has) fails at once with
// FNERR_INVALIDFILENAME; a buffer too small for the path fails with
// FNERR_BUFFERTOOSMALL and the size needed in its first two bytes.
BOOL WINAPI GetOpenFileName(OPENFILENAME* ofn);
BOOL WINAPI GetSaveFileName(OPENFILENAME* ofn);
DWORD WINAPI CommDlgExtendedError();
// The name part of a path; 0, or the size needed when `size` is too small,
// or -1 for a path that names no file.
short WINAPI GetFileTitle(LPCSTR path, LPSTR title, WORD size);

namespace platform {

// What the dialog shows when it comes up (or again, after an answer sent
// it to another folder or pattern).
struct FileDialogRequest {
  bool save = false;
  HWND owner = 0;
  std::string title;
  std::string folder;  // DOS path of the folder it shows: "C:\WAVES"
  std::string name;    // the name field: a proposed name or a pattern
  std::vector<std::pair<std::string, std::string>> filters;  // shown text, patterns
  int filterIndex = 1;  // 1-based, into filters
  std::string defaultExtension;
  DWORD flags = 0;
};

// What the user did: OK with the name field's text (a name, a path
// relative to the folder, a full path, a folder to go to or a pattern),
// with the file type chosen (0: as it was), or Cancel.
struct FileDialogAnswer {
  bool ok = false;
  std::string typed;
  int filterIndex = 0;
  bool readOnly = false;
  std::string folder;  // the folder shown when OK was pressed; empty: the request's
};

class FileDialogPresenter {
 public:
  virtual ~FileDialogPresenter() = default;
  virtual FileDialogAnswer Present(const FileDialogRequest& request) = 0;
};

// Binds a presenter and returns the previous one; null binds the real
// dialog again.
std::shared_ptr<FileDialogPresenter> SetFileDialogPresenter(std::shared_ptr<FileDialogPresenter> presenter);

// Records every request and answers from a queue; with the queue empty it
// cancels. An answer naming a folder or a pattern, or a name the dialog
// refuses (with its message box), brings the dialog back: a second
// request is recorded and the next answer taken.
class ScriptedFileDialogPresenter : public FileDialogPresenter {
 public:
  FileDialogAnswer Present(const FileDialogRequest& request) override;
  void QueueChoice(std::string typed, int filterIndex = 0) {
    answers_.push_back(FileDialogAnswer{true, std::move(typed), filterIndex, false, {}});
  }
  void QueueCancel() { answers_.push_back(FileDialogAnswer{}); }
  const std::vector<FileDialogRequest>& Calls() const { return calls_; }
  void Clear() {
    calls_.clear();
    answers_.clear();
  }
  std::function<void(const FileDialogRequest&)> onPresent;

 private:
  std::vector<FileDialogRequest> calls_;
  std::deque<FileDialogAnswer> answers_;
};

}  // namespace platform

#pragma GCC visibility pop
