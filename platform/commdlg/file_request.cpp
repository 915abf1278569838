// GetOpenFileName and GetSaveFileName: the request made from the
// OPENFILENAME (folder, proposed name, filter pairs), the bound presenter
// asked until it takes a file or cancels, and the answer written back
// (path, title, offsets, filter index), with CommDlgExtendedError.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "file_core.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/user.h"

namespace platform::commdlg {
namespace {

// Carries one call from the caller's OPENFILENAME to a presenter and back. Run checks the
// structure, builds a FileDialogRequest, and loops: the presenter answers, Decide judges the
// answer, and either Fill writes the result or the request is updated for another round. Two
// things outlive a call: this error code, which Run clears at its start and CommDlgExtendedError
// reads, and the bound presenter, which presenterMutex guards.
DWORD lastError = 0;

std::mutex presenterMutex;

std::shared_ptr<FileDialogPresenter>& Bound() {
  static std::shared_ptr<FileDialogPresenter> presenter;
  return presenter;
}

// Creates the real dialog's presenter on first need, or again after a null one has been bound. The
// caller gets its own reference, so the presenter stays alive if another is bound while it is in
// use.
std::shared_ptr<FileDialogPresenter> Presenter() {
  std::lock_guard lock(presenterMutex);
  if (!Bound()) Bound() = MakeDialogPresenter();
  return Bound();
}

// Pairs of zero-terminated strings up to an empty one.
std::vector<std::pair<std::string, std::string>> FilterPairs(LPCSTR filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!filter) return pairs;
  const char* p = filter;
  while (*p) {
    std::string shown = p;
    p += shown.size() + 1;
    std::string patterns = p;
    p += patterns.size() + 1;
    // An empty pattern string may itself be the list's end, as in "All" followed by two zeros.
    // Reading on would go past the caller's data, so the pair is kept and the loop stops.
    const bool last = patterns.empty();
    pairs.emplace_back(std::move(shown), std::move(patterns));
    if (last) break;
  }
  return pairs;
}

// Compares what follows the last dot; a name without a dot counts as having an empty extension.
bool EndsWithIgnoringCase(const std::string& name, const std::string& ext) {
  const size_t dot = name.find_last_of('.');
  const std::string has = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  return lstrcmpi(has.c_str(), ext.c_str()) == 0;
}

BOOL Fill(OPENFILENAME* ofn, const FileDialogRequest& request, const FileDialogAnswer& answer, const Interpretation& file) {
  const std::string& path = file.path;
  // Checked before anything else is written, so when the buffer is too small the other fields keep
  // their values. The added 1 is for the closing zero.
  if (path.size() + 1 > ofn->nMaxFile) {
    // The size needed, in the buffer's first word, as the original did.
    if (ofn->nMaxFile >= 2) {
      // The low byte goes first: a path of 300 characters needs 301, or 0x12D, stored as 0x2D and
      // 0x01. Larger sizes are capped at 0xFFFF.
      const WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
      ofn->lpstrFile[0] = static_cast<char>(needed & 0xFF);
      ofn->lpstrFile[1] = static_cast<char>(needed >> 8);
    }
    lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  lstrcpyn(ofn->lpstrFile, path.c_str(), static_cast<int>(ofn->nMaxFile));
  const std::string name = Split(path).second;
  // For "C:\WAVES\SONG.WAV" the name starts at 9 and the extension at 14, just past the dot.
  // Without a dot, nFileExtension is the path's length, the place of the closing zero.
  ofn->nFileOffset = static_cast<UINT>(path.size() - name.size());
  const size_t dot = name.find_last_of('.');
  ofn->nFileExtension = static_cast<UINT>(dot == std::string::npos ? path.size() : ofn->nFileOffset + dot + 1);
  // A title buffer that is too small gets a shortened name; the call still succeeds.
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
    lstrcpyn(ofn->lpstrFileTitle, name.c_str(), static_cast<int>(std::min<DWORD>(ofn->nMaxFileTitle, 0x7FFF)));
  ofn->nFilterIndex = static_cast<DWORD>(request.filterIndex);
  // With the check box hidden, the caller's own OFN_READONLY bit stays as it was.
  if (!(ofn->Flags & OFN_HIDEREADONLY)) {
    if (answer.readOnly) ofn->Flags |= OFN_READONLY;
    else ofn->Flags &= ~OFN_READONLY;
  }
  if (!request.defaultExtension.empty() && !EndsWithIgnoringCase(name, request.defaultExtension))
    ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  else
    ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
  // A host path outside the mapped drives has no drive letter to change to, so the current folder
  // is left alone.
  if (!(ofn->Flags & OFN_NOCHANGEDIR) && file.folder.size() >= 2 && file.folder[1] == ':') {
    // The dialog leaves the current folder where the file is.
    if (_chdrive(file.folder[0] - 'A' + 1) == 0) _chdir(file.folder.c_str());
  }
  return TRUE;
}

BOOL Run(OPENFILENAME* ofn, bool save) {
  // Cleared first, so a cancelled dialog can be told from a failure: both return FALSE, but
  // cancelling leaves 0 here.
  lastError = 0;
  if (!ofn) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (ofn->lStructSize != sizeof(OPENFILENAME)) {
    lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  FileDialogRequest request;
  request.save = save;
  request.owner = IsWindow(ofn->hwndOwner) ? ofn->hwndOwner : 0;
  request.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  request.filters = FilterPairs(ofn->lpstrFilter);
  request.filterIndex = static_cast<int>(ofn->nFilterIndex);
  // Must follow the filters and precede CurrentPattern below. An index of 0 or beyond the list
  // becomes 1.
  if (request.filterIndex < 1 || request.filterIndex > static_cast<int>(request.filters.size())) request.filterIndex = 1;
  request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  request.flags = ofn->Flags;

  // The length is bounded by nMaxFile, as the caller's buffer may hold no closing zero.
  const std::string proposed(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  auto [proposedFolder, proposedName] = Split(proposed);
  // ValidName refuses an empty name, but an empty proposal is allowed here, so a harmless name is
  // tested in its place.
  if (!ValidName(proposed.empty() ? "x" : proposed, true)) {
    lastError = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  // The starting folder is the first of these that exists: the one in the proposed name, the
  // caller's initial folder, the current folder.
  std::string folder = proposedFolder.empty() ? std::string() : ExistingFolder(proposedFolder);
  if (folder.empty() && ofn->lpstrInitialDir && *ofn->lpstrInitialDir) folder = ExistingFolder(ofn->lpstrInitialDir);
  if (folder.empty()) folder = CurrentFolder();
  request.folder = folder;
  request.name = proposedName.empty() ? CurrentPattern(request) : proposedName;

  // The lock is released by the time Present runs, so binding another presenter does not have to
  // wait for the dialog to close.
  const auto presenter = Presenter();
  // A script that keeps sending the dialog elsewhere cannot keep it forever.
  for (int round = 0; round < 1000; ++round) {
    const FileDialogAnswer answer = presenter->Present(request);
    if (!answer.ok) return FALSE;
    // Taken over before Decide, which may propose the pattern of the type chosen in the answer.
    if (answer.filterIndex >= 1 && answer.filterIndex <= static_cast<int>(request.filters.size()))
      request.filterIndex = answer.filterIndex;
    const Decision d = Decide(request, answer);
    switch (d.kind) {
      case Decision::Kind::Take: return Fill(ofn, request, answer, d.what);
      case Decision::Kind::Ask:
        if (MessageBox(request.owner, d.message.c_str(), request.title.c_str(), d.boxType) == IDYES)
          return Fill(ofn, request, answer, d.what);
        break;
      case Decision::Kind::Refuse:
        MessageBox(request.owner, d.message.c_str(), request.title.c_str(), d.boxType);
        break;
      case Decision::Kind::Stay: break;
    }
    // The next round starts where this one ended: at the new folder or pattern, or with the
    // refused text still in the name field.
    request.folder = d.folder;
    request.name = d.name;
  }
  return FALSE;
}

}  // namespace
}  // namespace platform::commdlg

using namespace platform::commdlg;

BOOL WINAPI GetOpenFileName(OPENFILENAME* ofn) { return Run(ofn, false); }
BOOL WINAPI GetSaveFileName(OPENFILENAME* ofn) { return Run(ofn, true); }
DWORD WINAPI CommDlgExtendedError() { return lastError; }

// Gives 0 when the title was copied, -1 for a path with no usable name, and otherwise the size
// needed: "SONG.WAV" with a size of 8 returns 9.
short WINAPI GetFileTitle(LPCSTR path, LPSTR title, WORD size) {
  if (!path || !ValidName(path, false)) return -1;
  const std::string name = Split(path).second;
  if (name.empty()) return -1;
  if (!title || name.size() + 1 > size) return static_cast<short>(name.size() + 1);
  lstrcpyn(title, name.c_str(), size);
  return 0;
}

namespace platform {

// Returns the presenter bound before, which may be null, so that the caller can put it back later.
std::shared_ptr<FileDialogPresenter> SetFileDialogPresenter(std::shared_ptr<FileDialogPresenter> presenter) {
  std::lock_guard lock(commdlg::presenterMutex);
  std::swap(commdlg::Bound(), presenter);
  return presenter;
}

// The request is recorded and the hook called before the queue is looked at. Answers are used up
// in order; once none are left, the default answer is returned, as DialogPresenter does for a
// cancelled dialog.
FileDialogAnswer ScriptedFileDialogPresenter::Present(const FileDialogRequest& request) {
  calls_.push_back(request);
  if (onPresent) onPresent(request);
  if (answers_.empty()) return FileDialogAnswer{};
  FileDialogAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace platform
