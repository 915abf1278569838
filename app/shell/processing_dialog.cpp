/*
 * Serves dialogs of one kind by routing their messages to the callbacks in the ProcessingDialog
 * passed in. A command is tried in a fixed order: preset list, the dialog's own step buttons,
 * help, then Cancel and OK. Nothing is kept between messages.
 */
#include "shell/processing_dialog.h"

#include "platform/msgbox.h"
#include "platform/user.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "shell/shell.h"
#include "velkat10/paint_background.h"

namespace {

BOOL Command(const ProcessingDialog& kind, HWND dialog, WPARAM id, LPARAM lParam) {
  if (id == static_cast<WPARAM>(kind.presets)) {
    // The notification code is lParam's high word and wParam is the bare control id; the list's
    // other notifications count as handled.
    if (HIWORD(lParam) == CBN_SELCHANGE) kind.takePreset(dialog);
    return TRUE;
  }
  if (kind.step(dialog, id)) return TRUE;
  if (id == static_cast<WPARAM>(kind.help)) {
    ShowHelpTopic(dialog, kind.helpTopic);
    return TRUE;
  }
  switch (id) {
    case IDCANCEL:
      EndDialog(dialog, 1);
      return TRUE;
    case IDOK:
      kind.run(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

BOOL ProcessingDialogMessage(const ProcessingDialog& kind, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      kind.initialise(dialog);
      return TRUE;
    case WM_PAINT:
      PaintClientBackground(dialog);
      return TRUE;
    case WM_COMMAND:
      return Command(kind, dialog, wParam, lParam);
    default:
      return FALSE;
  }
}
