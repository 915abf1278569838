// The dialog with every standard control: filled when it opens, the
// scroll bar moving a number, and on OK a summary of what was set.
#include <cstdio>

#include "platform/kernel.h"
#include "sampledlg.h"
#include "sampledlg_ids.h"

namespace {

// Outlives the dialog: EndDialog carries back just an integer, so the text read on OK waits here
// until DialogBox returns.
std::string summary;

void Fill(HWND dialog) {
  SetDlgItemText(dialog, IDC_NAME, "Morning take");
  for (const char* s : {"Blue in green", "So what", "Freddie Freeloader", "All blues", "Flamenco sketches"})
    SendDlgItemMessage(dialog, IDC_SONGS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  for (const char* s : {"110%", "150%", "200%", "300%", "400%"})
    SendDlgItemMessage(dialog, IDC_RATIO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Index 1 is the second entry, so the dialog opens at 150%. The song list and the presets get no
  // selection here.
  SendDlgItemMessage(dialog, IDC_RATIO, CB_SETCURSEL, 1, 0);
  for (const char* s : {"30 120 (2oct)", "100 400 (2oct)", "50 400 (3oct)"})
    SendDlgItemMessage(dialog, IDC_PRESET, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Clears the ids from the first to the second argument, then checks the third. IDC_FAST,
  // IDC_SLOW and IDC_STEP must therefore stay consecutive, 306 to 308.
  CheckRadioButton(dialog, IDC_FAST, IDC_STEP, IDC_SLOW);
  CheckDlgButton(dialog, IDC_LOOP, BST_CHECKED);
  const HWND bar = GetDlgItem(dialog, IDC_SCROLL);
  // The range comes first because SetScrollPos clamps to it.
  SetScrollRange(bar, SB_CTL, 0, 20, FALSE);
  SetScrollPos(bar, SB_CTL, 5, TRUE);
  SetDlgItemInt(dialog, IDC_POSITION, 5, FALSE);
}

// Leaves the limits to SetScrollPos and shows the position read back: page down at 18 asks for 23,
// and both bar and number end at 20.
void Scroll(HWND dialog, WPARAM code, int position) {
  const HWND bar = GetDlgItem(dialog, IDC_SCROLL);
  int now = GetScrollPos(bar, SB_CTL);
  switch (code) {
    case SB_LINEUP: --now; break;
    case SB_LINEDOWN: ++now; break;
    case SB_PAGEUP: now -= 5; break;
    case SB_PAGEDOWN: now += 5; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: now = position; break;
    // Other codes, such as the end of a scroll, move nothing.
    default: return;
  }
  SetScrollPos(bar, SB_CTL, now, TRUE);
  SetDlgItemInt(dialog, IDC_POSITION, static_cast<UINT>(GetScrollPos(bar, SB_CTL)), FALSE);
}

std::string Summarize(HWND dialog) {
  // ratio and song start empty because they are filled only when something is selected. The calls
  // that fill them take no buffer size, so entries added in Fill must fit.
  char name[64], ratio[16] = "", preset[32], song[64] = "";
  GetDlgItemText(dialog, IDC_NAME, name, sizeof name);
  const LRESULT r = SendDlgItemMessage(dialog, IDC_RATIO, CB_GETCURSEL, 0, 0);
  if (r >= 0) SendDlgItemMessage(dialog, IDC_RATIO, CB_GETLBTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(ratio));
  GetDlgItemText(dialog, IDC_PRESET, preset, sizeof preset);
  const LRESULT s = SendDlgItemMessage(dialog, IDC_SONGS, LB_GETCURSEL, 0, 0);
  if (s >= 0) SendDlgItemMessage(dialog, IDC_SONGS, LB_GETTEXT, static_cast<WPARAM>(s), reinterpret_cast<LPARAM>(song));
  const char* mode = IsDlgButtonChecked(dialog, IDC_FAST) ? "fast" : IsDlgButtonChecked(dialog, IDC_STEP) ? "step" : "slow";
  char out[256];
  // At the longest, the labels take 54 characters and the values 180, which with the terminator
  // makes 235 of the 256 bytes. Recount when adding a field or enlarging a buffer.
  wsprintf(out, "name=%s mode=%s loop=%d fade=%d song=%s ratio=%s preset=%s position=%d", name, mode,
           IsDlgButtonChecked(dialog, IDC_LOOP), IsDlgButtonChecked(dialog, IDC_FADE), song, ratio, preset,
           GetScrollPos(GetDlgItem(dialog, IDC_SCROLL), SB_CTL));
  return out;
}

BOOL CALLBACK EveryControlProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      Fill(dialog);
      // Centred over the screen.
      RECT r;
      GetWindowRect(dialog, &r);
      const int w = r.right - r.left, h = r.bottom - r.top;
      SetWindowPos(dialog, 0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_VSCROLL: Scroll(dialog, wParam, static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)))); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        // Read while the controls still exist; they are gone once DialogBox returns.
        summary = Summarize(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

// Blocks until the dialog closes. Cancel, or a dialog that could not be created, gives an empty
// string.
std::string RunEveryControlDialog(HINSTANCE instance, HWND owner) {
  summary.clear();
  const int result = DialogBox(instance, "EveryControl", owner, EveryControlProc);
  return result == IDOK ? summary : std::string();
}
