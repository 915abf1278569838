// The installation dialog: the information text page by page on a
// 100-ms timer, the language buttons, the destination folder, and Play
// refused once until the last page was shown.
#include "install.h"
#include "install_ids.h"
#include "velkat10/paint_background.h"
#include "velkat10/velkat10.h"

char destinationFolder[256];
BOOL installConfirmed = FALSE;
char infoText[kInfoTextSize];
WORD infoPosition = 0;
char infoPage[kInfoTextSize];
WORD pageTicks = 0;
BOOL readToEnd = FALSE;

namespace {

constexpr UINT kPageTimer = 2022;
// 71 ticks of 100 ms: a page stays 7.1 seconds.
constexpr WORD kTicksPerPage = 70;

void ShowLanguage(HWND dialog, LPCSTR file, LPCSTR alert) {
  LoadInfoText(file);
  if (alert) {
    DOALERT(alert);
    LoadInfoText(file);
    CheckRadioButton(dialog, IDC_ENGLISH, IDC_DEUTSCH, IDC_ENGLISH);
  }
  InvalidateRect(dialog, nullptr, TRUE);
}

}  // namespace

void LoadInfoText(LPCSTR name) {
  infoPosition = 0;
  HFILE file = _lopen(name, OF_READ);
  if (file == HFILE_ERROR) file = _lopen("INSTENGL.TXT", OF_READ);
  if (file == HFILE_ERROR) {
    wsprintf(infoText, "Can't read infofile for installation:%s", name);
  } else {
    const LONG length = _llseek(file, 0, 2);
    _llseek(file, 0, 0);
    if (length >= kInfoTextSize || length < 0)
      MessageBox(GetFocus(), "Position error in _llseek!", "System Error", MB_OK);
    // A longer file is shown as far as the buffer holds it.
    const UINT read = _lread(file, infoText, kInfoTextSize - 1);
    _lclose(file);
    infoText[read == static_cast<UINT>(HFILE_ERROR) ? 0 : read] = 0;
  }
  pageTicks = 1000;
}

void NextInfoPage(void) {
  int length = 0;
  while (true) {
    const char c = infoText[infoPosition];
    if (c == 0) {
      readToEnd = TRUE;
      infoPosition = 0;
      break;
    }
    infoPage[length++] = (c == '\r' || c == '\n') ? ' ' : c == '|' ? '\n' : c;
    ++infoPosition;
    if (infoText[infoPosition] == '`') {
      ++infoPosition;
      if (infoText[infoPosition] == '\n') ++infoPosition;
      break;
    }
  }
  infoPage[length] = 0;
}

BOOL CALLBACK INSTALLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      lstrcpy(destinationFolder, "C:\\MORVELO");
      SetDlgItemText(dialog, IDC_DESTINATION, destinationFolder);
      SetTimer(dialog, kPageTimer, 100, nullptr);
      CheckRadioButton(dialog, IDC_ENGLISH, IDC_DEUTSCH, IDC_ENGLISH);
      // The language names overlap their radio buttons, which have no text
      // of their own. Controls of the original did not clip each other and
      // the names, painted later, showed over the buttons; here siblings
      // clip, so the names go above them.
      for (int label : {IDC_ENGLISH_LABEL, IDC_ITALIANO_LABEL, IDC_DEUTSCH_LABEL})
        SetWindowPos(GetDlgItem(dialog, label), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return TRUE;
    case WM_PAINT:
      PaintClientBackground(dialog);
      return TRUE;
    case WM_TIMER:
      if (wParam != kPageTimer) return FALSE;
      if (++pageTicks > kTicksPerPage) {
        NextInfoPage();
        SetDlgItemText(dialog, IDC_INFO_VIEW, infoPage[0] == '#' ? infoPage + 1 : infoPage);
        pageTicks = 0;
      }
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(lParam) != BN_CLICKED) return FALSE;
      switch (wParam) {
        case IDOK:
          if (!readToEnd) {
            DOALERT("You didn't read text until the end!\nPlease read the entire information.");
            readToEnd = TRUE;
            return TRUE;
          }
          KillTimer(dialog, kPageTimer);
          EndDialog(dialog, 1);
          GetDlgItemText(dialog, IDC_DESTINATION, destinationFolder, sizeof destinationFolder);
          installConfirmed = TRUE;
          return TRUE;
        case IDCANCEL:
          KillTimer(dialog, kPageTimer);
          EndDialog(dialog, 0);
          installConfirmed = FALSE;
          return TRUE;
        case IDC_ENGLISH:
          ShowLanguage(dialog, "INSTENGL.TXT", nullptr);
          return TRUE;
        case IDC_ITALIANO:
          ShowLanguage(dialog, "INSTITAL.TXT",
                       "Versione Italiano non ancora disponibile!\nRivolgersi al produttore.\nLeggere l'istruzoni "
                       "seguenti.");
          return TRUE;
        case IDC_DEUTSCH:
          ShowLanguage(dialog, "INSTDEUT.TXT",
                       "Die deutsche Version ist leider noch nicht verfuegbar.\n Wenden Sie sich bitte an ihren "
                       "Haendler.\nLesen Sie den folgenden Text...");
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
