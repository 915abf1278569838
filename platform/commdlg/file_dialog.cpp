// The real file dialog: a modal dialog from the library's templates. OK
// decides on the name field as a script's answer would be decided (a file
// ends the dialog, a folder or a pattern is shown, a bad name is refused
// with a message); the lists and combo boxes move it between folders,
// types and drives.
#include <cstring>
#include <map>

#include "commdlg_ids.h"
#include "file_dialog_state.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/resources.h"

namespace platform::commdlg {
namespace {

// Runs one modal dialog over a DialogRun that lives on the stack of DialogPresenter::Present. Its
// address travels through the dialog's creation parameter to WM_INITDIALOG, which files it in Runs
// so that later WM_COMMAND messages can find it by window. Command turns control events into calls
// to Ok, OpenFolder or ListFiles, which read and change run.folder, run.patterns and
// run.request.filterIndex. Take stores the answer and ends the dialog with 1, the one result for
// which Present hands the answer back.
constexpr int kItemHeight = 16;  // a folder glyph and a line of text

// Entries are added at WM_INITDIALOG and must go at WM_NCDESTROY, because the pointers refer to a
// local of Present and dangle once it returns.
std::map<HWND, DialogRun*>& Runs() {
  static std::map<HWND, DialogRun*> runs;
  return runs;
}

std::string Text(HWND dialog, int id) {
  char text[MAX_PATH] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Leaves run.patterns with at least one entry, so ListFiles has something to search for. An empty
// `pattern` means the patterns of the selected type.
void UsePatterns(DialogRun& run, const std::string& pattern) {
  // A name field of patterns ("*.wav;*.mp3", as the dialog proposes for a
  // type of several) lists the files of every one.
  if (!pattern.empty()) {
    run.patterns = Patterns(pattern);
    if (run.patterns.empty()) run.patterns = {pattern};
    return;
  }
  // filterIndex counts from 1, so type 1 is filters[0]; with no filters, or a type whose pattern
  // list is blank, the files are listed by "*.*".
  const int i = run.request.filterIndex - 1;
  run.patterns = i >= 0 && i < static_cast<int>(run.request.filters.size())
                     ? Patterns(run.request.filters[static_cast<size_t>(i)].second)
                     : std::vector<std::string>{"*.*"};
  if (run.patterns.empty()) run.patterns = {"*.*"};
}

void SetName(HWND dialog, const std::string& name) {
  SetDlgItemText(dialog, IDC_FILE_NAME, name.c_str());
  // Selects the whole text, start 0 in the low word and end 0xFFFF in the high one, so that typing
  // replaces the proposal.
  SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// The order matters: the drives must be in their combo box before ShowFolder selects one, and the
// patterns must be set before ShowFolder lists the files.
void Init(HWND dialog, DialogRun& run) {
  SetWindowText(dialog, run.request.title.c_str());
  // One less than the buffer in Text, which leaves room for the closing zero.
  SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_LIMITTEXT, MAX_PATH - 1, 0);
  for (const auto& [shown, patterns] : run.request.filters)
    SendDlgItemMessage(dialog, IDC_TYPES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  SendDlgItemMessage(dialog, IDC_TYPES, CB_SETCURSEL, static_cast<WPARAM>(run.request.filterIndex - 1), 0);
  FillDrives(dialog);
  if (run.request.flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dialog, IDC_READ_ONLY), SW_HIDE);
  else CheckDlgButton(dialog, IDC_READ_ONLY, (run.request.flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  UsePatterns(run, HasWildcards(run.request.name) ? run.request.name : std::string());
  ShowFolder(dialog, run, run.request.folder);
  SetName(dialog, run.request.name);
}

void Take(HWND dialog, DialogRun& run, const std::string& typed) {
  // The text goes back as typed, together with the folder now shown, so that Run can resolve a
  // relative name against the folder the user browsed to rather than the one the dialog started
  // in.
  run.answer = FileDialogAnswer{true, typed, run.request.filterIndex,
                                IsDlgButtonChecked(dialog, IDC_READ_ONLY) == BST_CHECKED, run.folder};
  EndDialog(dialog, 1);
}

void OpenFolder(HWND dialog, DialogRun& run, int item) {
  // LB_GETCURSEL gives a negative value when nothing is selected.
  if (item < 0) return;
  ShowFolder(dialog, run, FolderOfItem(dialog, run, item));
}

void Ok(HWND dialog, DialogRun& run, const std::string& typed) {
  // The read-only field is a placeholder, since Decide does not look at it; Take reads the check
  // box when the answer is final.
  const FileDialogAnswer answer{true, typed, run.request.filterIndex, false, run.folder};
  const Decision d = Decide(run.request, answer);
  switch (d.kind) {
    case Decision::Kind::Take: Take(dialog, run, typed); return;
    case Decision::Kind::Ask:
      // Any reply but Yes leaves the dialog open with the name as it was.
      if (MessageBox(dialog, d.message.c_str(), run.request.title.c_str(), d.boxType) == IDYES) Take(dialog, run, typed);
      return;
    case Decision::Kind::Refuse:
      MessageBox(dialog, d.message.c_str(), run.request.title.c_str(), d.boxType);
      SetFocus(GetDlgItem(dialog, IDC_FILE_NAME));
      SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      return;
    case Decision::Kind::Stay:
      // An empty name field does nothing: the dialog stays as it is, without a message.
      if (d.what.kind == Typed::Empty) return;
      // After a move to a folder, d.name may be a type's first pattern without wildcards, such as
      // "README.TXT"; then the list uses the patterns of the selected type.
      UsePatterns(run, HasWildcards(d.name) ? d.name : std::string());
      ShowFolder(dialog, run, d.folder);
      SetName(dialog, d.name);
      return;
  }
}

void Command(HWND dialog, DialogRun& run, int id, WORD code) {
  switch (id) {
    case IDOK:
      // Return in the folder list opens the folder.
      if (GetFocus() == GetDlgItem(dialog, IDC_FOLDERS)) {
        OpenFolder(dialog, run, static_cast<int>(SendDlgItemMessage(dialog, IDC_FOLDERS, LB_GETCURSEL, 0, 0)));
        return;
      }
      Ok(dialog, run, Text(dialog, IDC_FILE_NAME));
      return;
    case IDCANCEL: EndDialog(dialog, 0); return;
    case IDC_FILES: {
      const LRESULT sel = SendDlgItemMessage(dialog, IDC_FILES, LB_GETCURSEL, 0, 0);
      if (sel < 0) return;
      char name[MAX_PATH] = "";
      SendDlgItemMessage(dialog, IDC_FILES, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
      if (code == LBN_SELCHANGE) SetDlgItemText(dialog, IDC_FILE_NAME, name);
      // A double click decides on the name from the list, not on what the name field holds.
      if (code == LBN_DBLCLK) Ok(dialog, run, name);
      return;
    }
    case IDC_FOLDERS:
      if (code == LBN_DBLCLK)
        OpenFolder(dialog, run, static_cast<int>(SendDlgItemMessage(dialog, IDC_FOLDERS, LB_GETCURSEL, 0, 0)));
      return;
    case IDC_TYPES:
      if (code == CBN_SELCHANGE) {
        // The combo box counts from 0 and filterIndex from 1, so the second row gives 2. Take
        // passes the new index on in the answer.
        run.request.filterIndex = static_cast<int>(SendDlgItemMessage(dialog, IDC_TYPES, CB_GETCURSEL, 0, 0)) + 1;
        UsePatterns(run, {});
        const std::string typed = Text(dialog, IDC_FILE_NAME);
        // A plain file name already typed survives a change of type; an empty field or a pattern
        // is replaced by the new type's first pattern.
        if (typed.empty() || HasWildcards(typed)) SetName(dialog, CurrentPattern(run.request));
        ListFiles(dialog, run);
      }
      return;
    case IDC_DRIVES:
      if (code == CBN_SELCHANGE) {
        char item[64] = "";
        const LRESULT sel = SendDlgItemMessage(dialog, IDC_DRIVES, CB_GETCURSEL, 0, 0);
        SendDlgItemMessage(dialog, IDC_DRIVES, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item));
        // Items look like "c: [waves]", so the first character is the letter. "c:" without a
        // backslash leads to that drive's current folder, not its root.
        const std::string there = ExistingFolder(std::string(1, item[0]) + ":");
        if (there.empty()) {
          MessageBox(dialog, (std::string("Drive ") + item[0] + ": cannot be read.").c_str(), run.request.title.c_str(),
                     MB_OK | MB_ICONEXCLAMATION);
          // Showing the old folder again also puts the drive combo box back on the old drive,
          // undoing the selection just made.
          ShowFolder(dialog, run, run.folder);
          return;
        }
        ShowFolder(dialog, run, there);
      }
      return;
    default: return;
  }
}

BOOL CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* run = reinterpret_cast<DialogRun*>(lParam);
      Runs()[dialog] = run;
      Init(dialog, *run);
      return TRUE;
    }
    case WM_MEASUREITEM: {
      // Needs no DialogRun: this message can arrive while the controls are being created, before
      // WM_INITDIALOG has filed one.
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlID != IDC_FOLDERS) return FALSE;
      m->itemHeight = kItemHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d->CtlID != IDC_FOLDERS) return FALSE;
      DrawFolderItem(*d);
      return TRUE;
    }
    case WM_COMMAND: {
      auto it = Runs().find(dialog);
      // Commands sent before WM_INITDIALOG has filed the run are left unhandled.
      if (it == Runs().end()) return FALSE;
      // The message has the 16-bit layout: the control's id is wParam, and the notification code
      // is the high word of lParam.
      Command(dialog, *it->second, wParam, HIWORD(static_cast<uintptr_t>(lParam)));
      return TRUE;
    }
    case WM_NCDESTROY: Runs().erase(dialog); return FALSE;
    default: return FALSE;
  }
}

class DialogPresenter : public FileDialogPresenter {
 public:
  FileDialogAnswer Present(const FileDialogRequest& request) override {
    // The address of a function in this library identifies the module whose resources hold the
    // templates, which need not be the program's own.
    const HINSTANCE library = InstanceOf(reinterpret_cast<const void*>(&FileDialogProc));
    const auto bytes = rc::FindResourceData(library, request.save ? "FileSave" : "FileOpen", RT_DIALOG);
    if (bytes.empty()) return {};
    // The dialog call takes its template as a global memory handle, so the resource bytes are
    // copied into a block that is freed once the dialog has closed.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
    void* p = GlobalLock(block);
    if (!p) {
      if (block) GlobalFree(block);
      return {};
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    // The program's instance, so its dialogs' look (3D or not) applies.
    HWND top = request.owner;
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
    const HINSTANCE instance = top ? GetWindowInstance(top) : GetModuleHandle(nullptr);
    // A local is enough because the dialog is modal: the call below returns after the dialog has
    // ended.
    DialogRun run;
    run.request = request;
    const int result = DialogBoxIndirectParam(instance, block, request.owner, FileDialogProc, reinterpret_cast<LPARAM>(&run));
    GlobalFree(block);
    // Cancel ends with 0 and a failed creation gives another value than 1; both yield the default
    // answer.
    return result == 1 ? run.answer : FileDialogAnswer{};
  }
};

}  // namespace

std::shared_ptr<FileDialogPresenter> MakeDialogPresenter() { return std::make_shared<DialogPresenter>(); }

}  // namespace platform::commdlg
