// A dialog's own state beside its window: the procedure and its creation
// parameter, the font and its dialog units, the controls in template
// order, the focus kept while the dialog is inactive, the default button,
// and how a modal dialog ends.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/window_states.h"
#include "dialogs/dialogs.h"
#include "stdcontrols/controls.h"

namespace platform::user {

struct DialogState {
  DLGPROC proc = nullptr;
  HFONT font = 0;
  bool ownFont = false;  // made for this dialog, deleted with it
  int baseX = 0;  // the font's average character width and height:
  int baseY = 0;  // a dialog unit is baseX / 4 across and baseY / 8 down
  std::vector<HWND> items;
  HWND savedFocus = 0;
  WORD defId = 0;
  bool hasDefId = false;
  bool modal = false;
  bool ended = false;
  int result = 0;
  bool threeD = false;  // the 3D look asked for this dialog alone
  HWND disabledOwner = 0;  // the window a modal dialog disabled
};

std::shared_ptr<DialogState> DialogStateOf(HWND dialog);

// What creation hands the dialog window when it is made.
struct DialogCreation {
  DLGPROC proc = nullptr;
  HFONT font = 0;
  bool ownFont = false;
  int baseX = 0;
  int baseY = 0;
  bool modal = false;
};

// Builds a dialog from a template in the 16-bit layout: the window, its
// controls, WM_SETFONT and WM_INITDIALOG. Modal dialogs and visible ones
// are shown before WM_INITDIALOG, so focus set there takes. 0 on failure.
HWND CreateDialogFromTemplate(HINSTANCE instance, std::span<const uint8_t> bytes, HWND owner, DLGPROC proc,
                              LPARAM init, bool modal);
// Runs a modal dialog's loop until EndDialog; the result, or -1.
int RunModalDialog(HWND dialog, HWND owner);
// DialogBox on a template in memory: disables the owner's top-level
// window, runs the dialog, enables it again and destroys the dialog.
int DialogBoxFrom(HINSTANCE instance, std::span<const uint8_t> bytes, HWND owner, DLGPROC proc, LPARAM init);
// The size of a template in memory, walked field by field but never past
// `limit` bytes.
size_t TemplateSize(const uint8_t* bytes, size_t limit = SIZE_MAX);

// MulDiv as the 16-bit API rounded it: to the nearest, halves away from zero.
int MulDivRound(int value, int numerator, int denominator);

// Dialog units of a font: the average width of the letters and the height.
SIZE FontBaseUnits(HFONT font);

}  // namespace platform::user
