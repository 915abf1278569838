// Morvelo's start-up in its fixed order, the one message loop, and what
// happens when it ends.
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "processing/slowed_playback.h"
#include "shell/about_box.h"
#include "shell/main_commands.h"
#include "shell/peers.h"
#include "shell/sample_view.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/status_bar.h"
#include "trakdisc/trakdisc.h"
#include "velkat10/velkat10.h"
#include "wave/current_wave.h"

void RaiseRunningCopy(void) {
  HWND running = FindWindow(kMainClass, nullptr);
  // A copy still at its splash has only the about box to show.
  if (!running) running = FindWindow(nullptr, "About Morvelo");
  if (running) SetWindowPos(running, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void RegisterMainClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MAINWNDPROC;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "MORVELOICON");
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kMainClass;
  RegisterClass(&wc);
}

void BuildHelpFilePath(void) {
  const int drive = _getdrive();
  char folder[MAX_PATH];
  if (drive < 1 || !_getdcwd(drive, folder, sizeof folder)) folder[0] = 0;
  // "C:\WAVES" from the system; the path takes what follows "C:\", and a
  // drive's root adds no second backslash.
  const char* rest = folder;
  if (rest[0] && rest[1] == ':') rest += 2;
  if (*rest == '\\') ++rest;
  wsprintf(helpFilePath, "%c:\\%s%sMORVELO.HLP", 'A' + drive - 1, rest, *rest ? "\\" : "");
}

void RegisterChildClasses(void) {
  REGISTERSAMPLEEDITCLASS(appInstance);
  RegisterPlayerClass(appInstance);
  RegisterStatusClass(appInstance);
}

HACCEL OpenMainWindow(void) {
  mainWindow = CreateWindow(kMainClass, kStartCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, 0,
                            CW_USEDEFAULT, 0, 0, LoadMenu(appInstance, "MORVELOMENU"), appInstance, nullptr);
  ShowWindow(mainWindow, SW_SHOWMAXIMIZED);
  return LoadAccelerators(appInstance, "MainAccel");
}

int RunMessageLoop(HACCEL accelerators) {
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    // The keys of the menu come first: the player bar's dialog keyboard
    // takes every key of its controls, and a click on Play leaves the focus
    // there, which would make F1 to F8 and Ctrl+O, S, A dead until the user
    // clicks into the view.
    if (!KeyStaysWithFocus(msg) && TranslateAccelerator(mainWindow, accelerators, &msg)) continue;
    if (playerBar && IsDialogMessage(playerBar, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return msg.wParam;
}

void EndApplication(void) {
  Ctl3dUnregister(appInstance);
  WriteSettings();
  // Playback reads the sample block: the release stops it first.
  ReleaseWave(&CurrentWave);
  ReleaseSlowedSelection();
  ReleaseFootprints();
}

int PASCAL MorveloMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int) {
  TESTDPMIMEMORY();
  if (previous) {
    RaiseRunningCopy();
    return 0;
  }
  RegisterMainClass(instance);
  BuildHelpFilePath();
  Ctl3dRegister(instance);
  Ctl3dAutoSubclass(instance);
  RegisterTrackPosClass(instance);
  REGISTERVELALL(instance);
  appInstance = instance;
  ShowSplash();
  RegisterChildClasses();
  ReadSettings();
  FindDemoSound();
  const HACCEL accelerators = OpenMainWindow();
  OpenCommandLineFile(commandLine);
  const int code = RunMessageLoop(accelerators);
  EndApplication();
  return code;
}
