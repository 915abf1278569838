// The application state of Morvelo that the window code shares, and the
// operations other parts of the program call: load and save the current
// file, open a help topic.
#pragma once

#include "platform/windef.h"
#include "settings/settings.h"

extern HINSTANCE appInstance;
extern HWND mainWindow;
// The player bar; set by PlacePlayerBar when it creates the bar. Also the
// window the message loop hands to IsDialogMessage.
extern HWND playerBar;
extern HWND sampleView;
extern HWND statusBar;
// Nonzero while the most recent load left a sound in CurrentWave.
extern WORD soundLoaded;
extern char helpFilePath[MAX_PATH + 16];

// The current file's path lives in the settings record (key CurFile).
inline char (&currentFilePath)[sizeof settings.currentFilePath] = settings.currentFilePath;

constexpr const char* kMainClass = "MorveloAppl";
constexpr const char* kStartCaption = "Morvelo for Windows v. 1.2";

// Loads currentFilePath into CurrentWave and retitles the main window;
// the result of the load.
WORD LoadCurrentFile(void);
// Writes CurrentWave to currentFilePath and retitles the main window.
void SaveCurrentFile(void);
void ShowHelpTopic(HWND owner, LPCSTR keyword);

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
