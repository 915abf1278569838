// The editor's window: one script open, one of its dialogs shown at its
// real size with its real controls (built from the edited template), the
// toolbox, and the list of the script's dialogs. What the user does to the
// shown dialog is taken from the message loop before its controls see it.
#pragma once

#include <string>
#include <vector>

#include "control_library.h"
#include "platform/user.h"
#include "script_document.h"

namespace dlgedit {

// A toolbox entry: a library class, or a standard control of our own.
struct Tool {
  std::string title;
  const LibraryClass* library = nullptr;  // else the fields below
  uint8_t classCode = 0;
  uint32_t style = 0;
  int16_t cx = 0, cy = 0;  // dialog units
  std::string text;
};

struct Editor {
  HINSTANCE instance = 0;
  HWND main = 0, toolbox = 0, dialogList = 0, design = 0;
  ControlLibrary library;
  std::vector<Tool> tools;
  bool open = false;
  ScriptDocument document;
  int current = -1;   // the dialog shown
  int selected = -1;  // its selected control
  int placing = -1;   // the tool being placed
  // Dragging a control: moving it, or sizing it by its lower right corner.
  enum class Drag { None, Move, Size } drag = Drag::None;
  POINT dragFrom{};
  rc::DialogControlSource dragStart;
  // Pixels per 4 horizontal and 8 vertical dialog units of the shown dialog.
  int baseX = 6, baseY = 13;
  // For telling a second press from a double click.
  int lastPressed = -1;
  DWORD lastPressTime = 0;
};

Editor& TheEditor();

constexpr int kToolboxWidth = 196;
constexpr int kToolHeight = 30;
// The shown dialog's controls have these identifiers: the index of the
// control in the template plus the base.
constexpr int kPreviewIdBase = 0x7000;

// The toolbox window (toolbox.cpp).
void RegisterToolbox(HINSTANCE instance);
void BuildTools(Editor& e);
// Where a tool's entry is on the screen (its middle), for the smoke test.
POINT ToolOnScreen(const Editor& e, int tool);

// The shown dialog (design.cpp).
void ShowDialog(Editor& e, int dialog);
void RebuildDesign(Editor& e);
void CloseDesign(Editor& e);
// The main window's mouse while it holds the capture (placing, dragging).
void CapturedMouse(Editor& e, UINT message, POINT screen);
void DesignKey(Editor& e, UINT key);
void StartPlacing(Editor& e, int tool);
void NewDialog(Editor& e);

// Style dialogs (styles.cpp): the library's for its classes, ours for the
// others. True when the control changed.
bool EditControlStyle(Editor& e, rc::DialogControlSource& control);


// The main window (editor_main.cpp).
void Retitle(Editor& e);
void MarkChanged(Editor& e);

}  // namespace dlgedit

// The editor's window program (editor_main.cpp), as platform::RunProgram
// starts it.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
