// Which keys the main loop leaves to the window with the focus instead of
// the accelerator table: what is typed into the pause field stays there,
// and Esc stops only while the player plays.
#include "platform/user.h"
#include "platform/vkeys.h"
#include "shell/main_commands.h"
#include "shell/peers.h"
#include "shell/shell.h"

bool KeyStaysWithFocus(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && !player.playing) return true;
  const HWND pauseField = playerBar ? GetDlgItem(playerBar, IDC_PLAYER_PAUSE) : 0;
  if (!pauseField || GetFocus() != pauseField) return false;
  // Keys with Ctrl or Alt and the function keys are commands, not typing.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  return !(msg.message == WM_KEYDOWN && msg.wParam >= VK_F1 && msg.wParam <= VK_F12);
}
