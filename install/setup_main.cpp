// The installer's start: CTL3DV2 into the system folder, the backdrop
// window, the welcome box, the installation dialog, the installation and
// its last word, then the message loop that ends the program.
#include "install.h"
#include "velkat10/paint_background.h"
#include "velkat10/velkat10.h"

HINSTANCE setupInstance = 0;
HWND setupWindow = 0;
char windowsDirectory[128];

namespace {

constexpr UINT kBackdropTimer = 29;
constexpr UINT kWelcomeTimer = 2023;
BOOL welcomeShown = FALSE;
BOOL backdropTimer = FALSE;

void RegisterSetupClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SETUPWNDPROC;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "Logo");
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "MORVINST";
  RegisterClass(&wc);
}

void PaintBackdrop(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  SETINVBKGND(dc, &client);
}

}  // namespace

LRESULT CALLBACK SETUPWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      backdropTimer = SetTimer(window, kBackdropTimer, 4000, nullptr) != 0;
      setupInstance = reinterpret_cast<const CREATESTRUCT*>(lParam)->hInstance;
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintBackdrop(window, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_TIMER: {
      HDC dc = GetDC(window);
      PaintBackdrop(window, dc);
      ReleaseDC(window, dc);
      break;
    }
    case WM_DESTROY:
      if (backdropTimer) KillTimer(window, kBackdropTimer);
      backdropTimer = FALSE;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      if (!welcomeShown) SetTimer(dialog, kWelcomeTimer, 5000, nullptr);
      welcomeShown = TRUE;
      return TRUE;
    case WM_PAINT:
      PaintClientBackground(dialog);
      return TRUE;
    case WM_TIMER:
      if (wParam != kWelcomeTimer) return FALSE;
      KillTimer(dialog, kWelcomeTimer);
      EndDialog(dialog, 1);
      return TRUE;
    case WM_COMMAND:
      if (wParam != IDOK) return FALSE;
      KillTimer(dialog, kWelcomeTimer);
      EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

int PASCAL SetupMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  setupInstance = instance;
  welcomeShown = FALSE;
  GetWindowsDirectory(windowsDirectory, sizeof windowsDirectory);
  RegisterSetupClass(instance);
  REGISTERVELALL(instance);

  LZStart();
  if (!CopyDistributionFile("", "W\\SYSTEM\\CTL3DV2.DLL", "CTL3DV2.DL_")) {
    LZDone();
    return 0;
  }
  LZDone();

  RegisterTextViewClass(instance);
  RegisterGroupClass(instance);

  setupWindow = CreateWindow("MORVINST", "Install Morvelo", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                             0, 0, instance, nullptr);
  ShowWindow(setupWindow, SW_SHOWMAXIMIZED);
  UpdateWindow(setupWindow);

  LoadInfoText("INSTENGL.TXT");
  DialogBox(setupInstance, "AboutDlg", setupWindow, ABOUTDLGPROC);
  DialogBox(setupInstance, "INSTALL", setupWindow, INSTALLDLGPROC);

  if (installConfirmed && RunInstallation() == 1) {
    // Ending the group's conversation put a quit message into the queue,
    // which would end this box before the user saw it: it waits until the
    // box and the help file are done, and then ends the program's loop.
    MSG quit;
    const BOOL quitWaiting = PeekMessage(&quit, 0, WM_QUIT, WM_QUIT, PM_REMOVE);
    MessageBox(GetFocus(), "Installation done. Press Ok to continue and you'll read further information",
               "Installation info", MB_ICONQUESTION | MB_OK);
    char helpFile[256];
    wsprintf(helpFile, "%s\\MORVELO.HLP", destinationFolder);
    WinHelp(GetDesktopWindow(), helpFile, HELP_KEY, reinterpret_cast<uintptr_t>("Introduction"));
    if (quitWaiting) PostAppMessage(0, WM_QUIT, quit.wParam, 0);
  } else {
    MessageBox(GetFocus(), "Installation interrupted.\nHave a nice day!", "Installation info", MB_ICONERROR);
  }

  PostQuitMessage(-1);
  MSG msg{};
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The help viewer was a program of its own on the original and stayed
  // open when the installer ended; here it is a window of this program,
  // which therefore waits until the user closes it, with its backdrop
  // hidden and still.
  ShowWindow(setupWindow, SW_HIDE);
  if (backdropTimer) KillTimer(setupWindow, kBackdropTimer);
  backdropTimer = FALSE;
  MSG next;
  while (PeekMessage(&next, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  while (platform::help::ViewerWindow() && GetMessage(&next, 0, 0, 0)) {
    TranslateMessage(&next);
    DispatchMessage(&next);
  }
  return msg.wParam;
}
