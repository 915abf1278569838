/*
 * Carries out the main window's commands, which MAINWNDPROC passes to RunMainCommand. Commands
 * that need a sound are dropped first when none is loaded, then the speed items are matched as a
 * range of ids, and the rest go through a switch. Play, Stop and Cycle are forwarded to the player
 * bar, so its state changes in one place. The helpers share currentFilePath, playbackSpeed and
 * soundLoaded with the rest of the shell.
 */
#include "shell/main_commands.h"

#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/winhelp.h"
#include "processing/optimize.h"
#include "shell/about_box.h"
#include "shell/commands.h"
#include "shell/file_dialogs.h"
#include "shell/import_sound.h"
#include "shell/peers.h"
#include "shell/sample_view.h"
#include "shell/shell.h"

namespace {

// The stop is only queued, and takes effect when messages are next dispatched. The dialog is
// handed currentFilePath itself, so the old path is copied first and put back if the chosen file
// does not load.
void OpenSound(HWND window) {
  RequestPlayerStop();
  char kept[sizeof currentFilePath];
  lstrcpy(kept, currentFilePath);
  if (!AskOpenFileName(window, currentFilePath)) return;
  if (!LoadCurrentFile()) lstrcpy(currentFilePath, kept);
}

void SaveSoundAs(HWND window) {
  if (AskSaveFileName(window, currentFilePath)) SaveCurrentFile();
}

void Optimize(HWND window) {
  if (MessageBox(window, "Optimize sample to max volume?", "Optimize", MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  OptimizeVolume();
  RefreshSampleView();
}

// DialogBox returns only when the dialog closes; its own message loop delivers the stop queued
// just before.
void OpenDialog(HWND window, LPCSTR name, DLGPROC procedure) {
  RequestPlayerStop();
  DialogBox(appInstance, name, window, procedure);
}

// The commands that work on the current sound. Their items are grayed
// without one; such a command reached anyway (sent by another window, say)
// does nothing rather than work on no sound.
// The Play menu's commands act as the player bar's buttons.
void PressPlayerButton(int id) {
  // Sent, not posted, so the bar has acted by the time this returns.
  if (playerBar) SendMessage(playerBar, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void SetSpeed(int index) {
  // This check also stops Slower and Faster at the ends of the table: Faster at index 0 asks for
  // -1 and changes nothing.
  if (index < 0 || index >= kPlaybackSpeedCount) return;
  playbackSpeed = kPlaybackSpeeds[index];
  ShowPlaybackSpeed();
}

int SpeedIndex() {
  for (int i = 0; i < kPlaybackSpeedCount; ++i)
    if (kPlaybackSpeeds[i] == playbackSpeed) return i;
  // A speed that is not in the table counts as the first entry.
  return 0;
}

// Keep this list the same as the one EnableSoundCommands grays in the main window.
bool NeedsSound(WPARAM command) {
  return command == IDM_SAVE || command == IDM_SAVEAS || command == IDM_TIMEEXPAND || command == IDM_FILTER ||
         command == IDM_OPTIMIZE;
}

}  // namespace

bool RunMainCommand(HWND window, WPARAM command) {
  // True although nothing ran: the command counts as handled and does not go on to DefWindowProc.
  if (NeedsSound(command) && !soundLoaded) return true;
  // The speed items have consecutive ids in table order, so IDM_SPEED_FIRST + 2 selects
  // kPlaybackSpeeds[2].
  if (command >= IDM_SPEED_FIRST && command < IDM_SPEED_FIRST + kPlaybackSpeedCount) {
    SetSpeed(static_cast<int>(command - IDM_SPEED_FIRST));
    return true;
  }
  switch (command) {
    case IDM_PLAY:
      PressPlayerButton(IDC_PLAYER_PLAY);
      return true;
    case IDM_STOP:
      PressPlayerButton(IDC_PLAYER_STOP);
      return true;
    case IDM_CYCLE:
      PressPlayerButton(IDC_PLAYER_CYCLE);
      return true;
    case IDM_SLOWER:
      // A higher index is a slower speed.
      SetSpeed(SpeedIndex() + 1);
      return true;
    case IDM_FASTER:
      SetSpeed(SpeedIndex() - 1);
      return true;
    case IDM_OPEN:
      OpenSound(window);
      return true;
    case IDM_IMPORT:
      ImportSound(window);
      return true;
    case IDM_SAVE:
      SaveCurrentFile();
      return true;
    case IDM_SAVEAS:
      SaveSoundAs(window);
      return true;
    case IDM_EXIT:
      RequestPlayerStop();
      PostQuitMessage(0);
      return true;
    case IDM_CDCOPY:
      OpenDialog(window, "CdDumpDlg", DUMPDLGPROC);
      return true;
    case IDM_TIMEEXPAND:
      OpenDialog(window, "TimeStretchDlg", TIMEDLGSETPROC);
      return true;
    case IDM_FILTER:
      OpenDialog(window, "PassFilterDlg", FILTERDLGSETPROC);
      return true;
    case IDM_OPTIMIZE:
      Optimize(window);
      return true;
    case IDM_SUMMARY:
      WinHelp(mainWindow, "MORVELO.HLP", HELP_KEY, reinterpret_cast<uintptr_t>("Contents"));
      return true;
    case IDM_ABOUT:
      ShowAboutBox(window);
      return true;
    default:
      return false;
  }
}
