// The dialog sample program: a main window whose menu opens a dialog with
// every standard control, message boxes and the open and save dialogs, and
// switches the 3D look. What each one answered shows in the window and
// goes to standard error, with where each dialog came up, for the smoke
// test to follow.
#include <cstdio>
#include <string>

#include "platform/commdlg.h"
#include "platform/ctl3d.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "sampledlg.h"
#include "sampledlg_ids.h"
#include "../tool_help.h"

namespace {

// Lets a user try dialogs from a menu and reports each outcome. WM_COMMAND runs a modal dialog or
// switches the look, and the result goes through Answer, which stores it for WM_PAINT and prints
// it. While a dialog waits, WM_ENTERIDLE reaches the main window and prints the dialog's position
// once. lastIdle remembers which dialog was reported, and threeD whether the 3D library is
// registered.
constexpr char kUsage[] =
    "usage: morvelo-sampledlg\n"
    "\n"
    "The layer's dialog sample: a dialog with every standard control, message\n"
    "boxes, the open and save dialogs and the 3D look, each answer shown in the\n"
    "window and written to standard error.\n";

HINSTANCE appInstance = 0;
std::string lastAnswer = "Nothing asked yet.";
bool threeD = false;
HWND lastIdle = 0;

// Pairs of description and pattern, each ended by a null. The list needs an extra null at its end,
// which the literal's own terminator supplies.
constexpr char kFilter[] =
    "Wave file (*.WAV)\0*.wav\0"
    "Voice file (*.VOC)\0*.voc\0"
    "All files (*.*)\0*.*\0";

void Answer(HWND hwnd, const std::string& text) {
  lastAnswer = text;
  std::fprintf(stderr, "answer %s\n", text.c_str());
  // Flushed so that a reader of the stream sees the line while the program is still running.
  std::fflush(stderr);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void AskFile(HWND hwnd, bool save) {
  // Static, so the last name chosen is offered again next time; opening and saving share it.
  static char file[MAX_PATH] = "";
  char title[MAX_PATH] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd;
  ofn.lpstrFilter = kFilter;
  // Filters count from 1, so this preselects the wave files.
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrTitle = save ? "Save Sound File as..." : "Open Sound File";
  ofn.lpstrDefExt = "WAV";
  // Both calls return zero on failure as well as on Cancel, so either one is reported as
  // cancelled.
  const BOOL ok = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  if (ok) Answer(hwnd, std::string(save ? "save " : "open ") + file);
  else Answer(hwnd, std::string(save ? "save" : "open") + " cancelled");
}

void SwitchLook(HWND hwnd) {
  // Flipped first, so that the rest of the function works from the new state. Registration has to
  // come before the automatic subclassing.
  threeD = !threeD;
  if (threeD) {
    Ctl3dRegister(appInstance);
    Ctl3dAutoSubclass(appInstance);
  } else {
    Ctl3dUnregister(appInstance);
  }
  CheckMenuItem(GetMenu(hwnd), IDM_LOOK, threeD ? MF_CHECKED : MF_UNCHECKED);
  Answer(hwnd, threeD ? "look 3d" : "look classic");
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      InflateRect(&r, -8, -8);
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
      // DT_NOPREFIX keeps an ampersand in a file name from being taken as an underline mark.
      DrawText(dc, lastAnswer.c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ENTERIDLE:
      // A modal dialog of ours waits for the user: say where it is, once.
      if (wParam == MSGF_DIALOGBOX) {
        const HWND dialog = static_cast<HWND>(LOWORD(static_cast<uintptr_t>(lParam)));
        // The message repeats while the dialog idles, so a dialog already reported is passed over.
        if (dialog != lastIdle && IsWindow(dialog)) {
          lastIdle = dialog;
          char caption[128];
          GetWindowText(dialog, caption, sizeof caption);
          RECT w;
          GetWindowRect(dialog, &w);
          // The client area's origin is converted to screen coordinates. The printed line holds
          // the frame's left, top, right and bottom, then this point, then the caption.
          POINT client{0, 0};
          ClientToScreen(dialog, &client);
          std::fprintf(stderr, "up %d %d %d %d %d %d %s\n", static_cast<int>(w.left), static_cast<int>(w.top),
                       static_cast<int>(w.right), static_cast<int>(w.bottom), client.x, client.y, caption);
          std::fflush(stderr);
        }
      }
      return 0;
    case WM_COMMAND:
      // Forgotten at each command, so a new dialog is reported even if it gets the same handle as
      // the one before.
      lastIdle = 0;
      switch (wParam) {
        case IDM_OPEN: AskFile(hwnd, false); return 0;
        case IDM_SAVE: AskFile(hwnd, true); return 0;
        case IDM_EXIT: DestroyWindow(hwnd); return 0;
        case IDM_DIALOG: {
          const std::string summary = RunEveryControlDialog(appInstance, hwnd);
          // An empty summary means Cancel, so the dialog must return some text for OK.
          Answer(hwnd, summary.empty() ? "dialog cancelled" : "dialog " + summary);
          return 0;
        }
        case IDM_BOX: {
          const int r = MessageBox(hwnd, "Keep the changes to the take?\nThe take was stretched to 150%.",
                                   "Message Box", MB_YESNOCANCEL | MB_ICONQUESTION);
          char text[32];
          // The number is the button's id: Yes gives "box 6", No "box 7" and Cancel "box 2".
          wsprintf(text, "box %d", r);
          Answer(hwnd, text);
          return 0;
        }
        case IDM_LOOK: SwitchLook(hwnd); return 0;
        default: break;
      }
      break;
    case WM_DESTROY:
      // Balances the registration made by SwitchLook when the program ends with the 3D look still
      // on.
      if (threeD) Ctl3dUnregister(appInstance);
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  if (morvelo_tools::IsHelpWord(commandLine)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A second copy ends here without a window and leaves the first as it is.
  if (previous) return 0;
  // SwitchLook, the dialog and the WM_DESTROY handler all use this, so it is set before the window
  // exists.
  appInstance = instance;
  platform::UseDialogMessageBoxes();
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(0, IDI_APPLICATION);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "MorveloSampleDialogs";
  RegisterClass(&wc);
  const HWND main = CreateWindow("MorveloSampleDialogs", "Morvelo dialogs", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                 CW_USEDEFAULT, 0, 0, LoadMenu(instance, "SampleMenu"), instance, nullptr);
  if (!main) return 1;
  ShowWindow(main, show == SW_SHOWNORMAL ? SW_SHOWMAXIMIZED : show);
  UpdateWindow(main);
  const HACCEL accel = LoadAccelerators(instance, "SampleAccel");
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    // Modal dialogs run message loops of their own, so these accelerators work only while none is
    // open.
    if (TranslateAccelerator(main, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // For WM_QUIT, wParam is the value given to PostQuitMessage, here 0.
  return static_cast<int>(msg.wParam);
}
