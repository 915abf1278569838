// What the time expansion and filter dialogs have in common: a preset list
// that fills the fields, step buttons, a help topic, Cancel, and OK, which
// checks, saves and runs the engine. Each dialog gives its own steps; the
// procedure here does the rest.
#pragma once

#include "platform/windef.h"

struct ProcessingDialog {
  int presets;            // the preset combo box
  int help;               // the help button
  const char* helpTopic;  // its keyword in the help file
  void (*initialise)(HWND dialog);
  // A preset was picked from the list.
  void (*takePreset)(HWND dialog);
  // The step buttons: true when `id` is one of them (its step is then done).
  bool (*step)(HWND dialog, WPARAM id);
  // OK: ends the dialog when the fields were usable, keeps it open otherwise.
  void (*run)(HWND dialog);
};

// The dialog procedure of a processing dialog of that kind.
BOOL ProcessingDialogMessage(const ProcessingDialog& kind, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
