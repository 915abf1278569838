// The file dialog's lists: the folders as an indented tree (open folders
// down to the one shown, closed ones for its subfolders), the files that
// match the patterns, and the drives with the name of the folder each one
// stands for.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "commdlg_ids.h"
#include "file_dialog_state.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

namespace platform::commdlg {
namespace {

// Fills the dialog's list controls from the disk and reads them back. ShowFolder is the centre: it
// stores the folder in run.folder, rebuilds the folder list from Components and Subfolders, has
// ListFiles refill the file list from run.folder and run.patterns, and selects the drive. Each
// folder item carries its depth in the low byte of its item data, with kOnPath added for the
// folders leading to the one shown. DrawFolderItem and FolderOfItem both depend on that layout.
constexpr int kIndent = 8;  // pixels a level
constexpr int kGlyph = 16;

// Splits "C:\WAVES\TAKES" into "C:\", "WAVES" and "TAKES". The first part keeps its backslash, so
// joining the parts again gives a path from the root. Text shorter than a drive and colon gives no
// parts.
std::vector<std::string> Components(const std::string& folder) {
  std::vector<std::string> parts;
  if (folder.size() < 2) return parts;
  parts.push_back(folder.substr(0, 2) + "\\");
  std::string rest = folder.size() > 3 ? folder.substr(3) : "";
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    // Skips the empty parts that doubled backslashes would give.
    if (end > start) parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> Subfolders(const std::string& folder) {
  std::vector<std::string> names;
  const std::string all = Join(folder, "*.*");
  _find_t found{};
  for (unsigned rc = _dos_findfirst(all.c_str(), _A_SUBDIR, &found); rc == 0; rc = _dos_findnext(&found)) {
    // The search attribute adds folders to the ordinary files rather than excluding the files, so
    // each entry is tested. "." and ".." are dropped because the path items above already lead
    // upwards.
    if (!(found.attrib & _A_SUBDIR) || std::strcmp(found.name, ".") == 0 || std::strcmp(found.name, "..") == 0) continue;
    names.emplace_back(found.name);
  }
  // The search returns names in no useful order; they are sorted without regard to case.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) < 0; });
  return names;
}

LRESULT Send(HWND dialog, int id, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessage(dialog, id, m, w, l); }

void Fill(HDC dc, const RECT& r, COLORREF c) {
  const HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A folder of 16 x 12 pixels at x, y: a tab on the back, the front open
// for the folders on the path.
void DrawFolder(HDC dc, int x, int y, bool open) {
  const COLORREF black = RGB(0, 0, 0), paper = RGB(255, 255, 128), shade = RGB(192, 192, 0);
  const HBRUSH frame = CreateSolidBrush(black);
  RECT tab{x + 1, y, x + 7, y + 3};
  Fill(dc, tab, black);
  // The back is drawn from y + 2 down, over the lower edge of the tab, so the two read as one
  // outline.
  RECT back{x, y + 2, x + 15, y + 12};
  Fill(dc, RECT{back.left + 1, back.top + 1, back.right - 1, back.bottom - 1}, open ? shade : paper);
  FrameRect(dc, &back, frame);
  if (open) {
    // The front flap, tipped forward.
    for (int row = 0; row < 6; ++row) {
      // The flap slants: its top row runs from x + 4 to x + 16 and its bottom row from x + 2 to x
      // + 14. The right and bottom edges of a filled rectangle are not painted.
      const RECT line{x + 2 + (5 - row) / 2, y + 6 + row, x + 16 - row / 2, y + 7 + row};
      Fill(dc, line, row == 0 || row == 5 ? black : paper);
    }
  }
  DeleteObject(frame);
}

// The folder as it fits its static: "C:\...\TAKES\LATE" when it is too
// long, dropping components after the drive as the original did.
std::string ShortFolder(HWND label, const std::string& folder) {
  RECT r;
  GetClientRect(label, &r);
  const HDC dc = GetDC(label);
  // Text is measured in the label's own font, since a fresh device context has another one
  // selected. The old font goes back before the context is released.
  const HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(SendMessage(label, WM_GETFONT, 0, 0)));
  auto fits = [&](const std::string& text) {
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx <= r.right;
  };
  std::string shown = folder;
  const auto parts = Components(folder);
  // With parts "C:\", "WAVES", "TAKES" and "LATE", drop 1 gives "C:\...\TAKES\LATE" and drop 2
  // gives "C:\...\LATE". The loop stops there, so the last component stays even if the text is
  // still too wide.
  for (size_t drop = 1; !fits(shown) && drop + 1 < parts.size(); ++drop) {
    shown = parts[0] + "...";
    for (size_t i = drop + 1; i < parts.size(); ++i) shown += "\\" + parts[i];
  }
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return shown;
}

}  // namespace

void FillDrives(HWND dialog) {
  Send(dialog, IDC_DRIVES, CB_RESETCONTENT);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto host = DriveFolder(letter);
    // Letters without a host folder get no row.
    if (!host) continue;
    std::string folder = *host;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // "/home/waves" gives "waves", for a row such as "c: [waves]". Where there is no slash, npos +
    // 1 wraps to 0 and the whole text is kept.
    const std::string label = folder.substr(folder.find_last_of('/') + 1);
    std::string text(1, static_cast<char>(std::tolower(letter)));
    text += ": [" + (label.empty() ? folder : label) + "]";  // the host's root is "/"
    Send(dialog, IDC_DRIVES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void ListFiles(HWND dialog, const DialogRun& run) {
  const HWND list = GetDlgItem(dialog, IDC_FILES);
  // Redrawing is off while the list is refilled, so it does not flicker through each added row.
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& pattern : run.patterns) {
    const std::string spec = Join(run.folder, pattern);
    _find_t found{};
    for (unsigned rc = _dos_findfirst(spec.c_str(), _A_NORMAL | _A_RDONLY, &found); rc == 0; rc = _dos_findnext(&found)) {
      if (found.attrib & _A_SUBDIR) continue;
      // A file that matches two patterns, such as "*.wav;s*.*", is listed once.
      if (SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(found.name)) != LB_ERR)
        continue;
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.name));
    }
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

void ShowFolder(HWND dialog, DialogRun& run, const std::string& folder) {
  // Set before anything is listed, because ListFiles reads run.folder and not the parameter.
  run.folder = folder;
  SetDlgItemText(dialog, IDC_FOLDER, ShortFolder(GetDlgItem(dialog, IDC_FOLDER), folder).c_str());
  const HWND list = GetDlgItem(dialog, IDC_FOLDERS);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  const auto path = Components(folder);
  for (size_t i = 0; i < path.size(); ++i) {
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path[i].c_str()));
    // For "C:\WAVES" the root gets 0x100 and "WAVES" 0x101.
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(kOnPath | i));
  }
  for (const std::string& sub : Subfolders(folder)) {
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sub.c_str()));
    // Subfolders sit one level below the last path item: in "C:\WAVES" their data is 2, without
    // kOnPath.
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(path.size()));
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  // Selects the last path item, which is the folder being shown.
  SendMessage(list, LB_SETCURSEL, path.empty() ? 0 : path.size() - 1, 0);
  ListFiles(dialog, run);
  if (!folder.empty()) {
    const char drive[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(folder[0]))), ':', 0};
    // Selects by prefix: "c:" finds the row "c: [waves]".
    Send(dialog, IDC_DRIVES, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(drive));
  }
}

// Works from run.folder, so the list must still be the one ShowFolder filled for that folder.
std::string FolderOfItem(HWND dialog, const DialogRun& run, int item) {
  const HWND list = GetDlgItem(dialog, IDC_FOLDERS);
  const DWORD data = static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
  const auto path = Components(run.folder);
  if (data & kOnPath) {
    std::string out;
    // Joins the path down to the item's depth: with "C:\WAVES\TAKES" shown, an item with 0x101
    // gives "C:\WAVES".
    for (size_t i = 0; i <= (data & 0xFF) && i < path.size(); ++i) out = Join(out, path[i]);
    return out;
  }
  char name[MAX_PATH] = "";
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(name));
  return Join(run.folder, name);
}

void DrawFolderItem(const DRAWITEMSTRUCT& item) {
  // An empty list box asks for its focus to be drawn with item -1, which has no text or data.
  if (item.itemID == static_cast<UINT>(-1)) return;
  const HDC dc = item.hDC;
  const bool selected = item.itemState & ODS_SELECTED;
  Fill(dc, item.rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int depth = static_cast<int>(item.itemData & 0xFF);
  const int x = item.rcItem.left + 2 + depth * kIndent;
  const int h = item.rcItem.bottom - item.rcItem.top;
  // The picture is 12 pixels high, so in a row of 16 it starts 2 pixels down.
  DrawFolder(dc, x, item.rcItem.top + (h - 12) / 2, (item.itemData & kOnPath) != 0);
  char text[MAX_PATH] = "";
  SendMessage(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT t{x + kGlyph + 3, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  // DT_NOPREFIX keeps an ampersand in a folder name from turning into an underline.
  DrawText(dc, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

}  // namespace platform::commdlg
