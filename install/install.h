// The installer: start-up and its windows (setup_main.cpp), the
// installation dialog with the information pages (install_dialog.cpp),
// the copying (install_files.cpp), the program group (program_group.cpp)
// and the formatted text view (text_view.cpp). Plain records and global
// state, as the rest of the programs.
#pragma once

#include "platform/dde.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/lzexpand.h"
#include "platform/user.h"
#include "platform/winhelp.h"

// ---- Start-up and windows ------------------------------------------------

extern HINSTANCE setupInstance;
extern HWND setupWindow;         // the backdrop window "MORVINST"
extern char windowsDirectory[128];

int PASCAL SetupMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
// The backdrop window's procedure; the program's other procedures keep
// their exported names, this one cannot be called WNDPROC beside the type.
LRESULT CALLBACK SETUPWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Installation dialog and information pages ---------------------------

constexpr int kInfoTextSize = 8192;

extern char destinationFolder[256];
extern BOOL installConfirmed;
extern char infoText[kInfoTextSize];
extern WORD infoPosition;
extern char infoPage[kInfoTextSize];
extern WORD pageTicks;
extern BOOL readToEnd;

BOOL CALLBACK INSTALLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void LoadInfoText(LPCSTR name);
void NextInfoPage(void);

// ---- Copying ----------------------------------------------------------------

struct DistributionFile {
  LPCSTR source;
  LPCSTR target;
  LONG estimate;
};
// The table in copying order, ending with an empty entry.
extern const DistributionFile distributionFiles[];

int RunInstallation(void);
int InstallFiles(LPCSTR destination);
int CopyDistributionFile(LPCSTR destination, LPCSTR targetName, LPCSTR sourceName);
int IsTargetNewer(LPCSTR targetPath, LPCSTR sourcePath);
int CreateFolder(LPCSTR path);

// ---- Program group -----------------------------------------------------------

constexpr int kCommandLineSize = 112;
constexpr int kTitleSize = 32;
constexpr int kIconPathSize = 112;

struct GroupItem {
  char commandLine[kCommandLineSize];
  char title[kTitleSize];
  char iconPath[kIconPathSize];
};

struct ProgramGroup {
  char name[32];
  WORD count;
  HGLOBAL itemBlock;
  GroupItem FAR* items;
};

extern ProgramGroup programGroup;

BOOL RegisterGroupClass(HINSTANCE instance);
void BuildProgramGroup(LPCSTR destination);
void BeginGroup(int count, LPCSTR name);
BOOL AddGroupItem(LPCSTR commandLine, LPCSTR title, LPCSTR iconPath);
void CreateProgmanGroup(void);
int SendGroupCommands(HWND window, HWND server, const ProgramGroup* group);
int ExecuteDdeCommand(HWND window, HWND server, LPCSTR text);
LRESULT CALLBACK GROUPDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Formatted text view -------------------------------------------------------

BOOL RegisterTextViewClass(HINSTANCE instance);
int DrawTextLine(HDC dc, int x0, int y, int width, int start);
LRESULT CALLBACK SMPLTEXTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
