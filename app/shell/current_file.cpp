// The application state and the operations on the current file: load it
// and retitle the main window, save it, open a help topic.
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/winhelp.h"
#include "shell/sample_view.h"
#include "shell/shell.h"
#include "wave/current_wave.h"

HINSTANCE appInstance = 0;
HWND mainWindow = 0;
HWND playerBar = 0;
HWND sampleView = 0;
HWND statusBar = 0;
WORD soundLoaded = 0;
char helpFilePath[MAX_PATH + 16] = "";

namespace {

constexpr const char* kNotMonoText =
    "Morvelos TIMEEXPANSION and FILTERS work only correct on 8Bit Mono samples. Use conversion to create the "
    "requested format.";

void ShowLoadedCaption() {
  char caption[MAX_PATH + 64];
  wsprintf(caption, "Morvelo v1.2 - %s (%ld)", CurrentWave.path, static_cast<LONG>(CurrentWave.sampleLength));
  SetWindowText(mainWindow, caption);
}

void Redraw() {
  InvalidateRect(mainWindow, nullptr, FALSE);
  RefreshSampleView();
}

}  // namespace

WORD LoadCurrentFile(void) {
  soundLoaded = LoadWaveFile(currentFilePath, &CurrentWave);
  if (soundLoaded && CurrentWave.format->wf.nBlockAlign != 1)
    MessageBox(mainWindow, kNotMonoText, "Morvelo", MB_ICONINFORMATION);
  if (soundLoaded) ShowLoadedCaption();
  else SetWindowText(mainWindow, "<no file loaded>");
  Redraw();
  return soundLoaded;
}

void SaveCurrentFile(void) {
  SaveWaveFile(currentFilePath, &CurrentWave);
  ShowLoadedCaption();
  Redraw();
}

void ShowHelpTopic(HWND owner, LPCSTR keyword) {
  // helpFilePath names the file in the folder the program was started in;
  // started from elsewhere, the bare name finds it beside the program.
  OFSTRUCT info;
  const bool there = *helpFilePath && OpenFile(helpFilePath, &info, OF_EXIST) != HFILE_ERROR;
  WinHelp(owner, there ? helpFilePath : "MORVELO.HLP", HELP_KEY, reinterpret_cast<uintptr_t>(keyword));
}
