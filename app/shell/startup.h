// The steps of Morvelo's start-up and end, in the order MorveloMain runs
// them; the tests run them one by one.
#pragma once

#include "platform/windef.h"

// Raises the main window of the copy that runs already.
void RaiseRunningCopy(void);
void RegisterMainClass(HINSTANCE instance);
// helpFilePath from the current drive and its current folder.
void BuildHelpFilePath(void);
// The view, player bar and status bar classes (after the splash).
void RegisterChildClasses(void);
// Creates and shows the main window maximized; its accelerator table.
HACCEL OpenMainWindow(void);
// An installed copy started away from its demo sound proposes the one in its
// data folder while the settings name the demo sound.
void FindDemoSound(void);
// Loads the file the command line names (a host or DOS path), as Open does.
void OpenCommandLineFile(LPCSTR commandLine);
// Runs until the quit message; its wParam.
int RunMessageLoop(HACCEL accelerators);
// After the loop: the 3D look released, the settings written, the sound
// and the footprints freed.
void EndApplication(void);

// The whole program: what WinMain runs.
int PASCAL MorveloMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
