// MAINWNDPROC: the main window with its three children (player bar on top,
// waveform view in the middle, status bar at the bottom) and its commands.
#include "platform/gdi.h"
#include "velkat10/paint_background.h"
#include "platform/user.h"
#include "shell/commands.h"
#include "shell/main_commands.h"
#include "shell/peers.h"
#include "shell/sample_view.h"
#include "shell/shell.h"
#include "shell/status_bar.h"
#include "velkat10/velkat10.h"

namespace {

void CreateChildren(HWND window) {
  PlacePlayerBar(window);
  CreateSampleView(window);
  CreateStatusBar(window);
}

void LayoutChildren(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right, height = client.bottom;
  // The view: the band between the top kViewBandTop pixels and the status
  // bar, kViewMargin pixels inside it.
  if (sampleView)
    MoveWindow(sampleView, kViewMargin, kViewBandTop + kViewMargin, width - 2 * kViewMargin,
               height - kViewBandTop - STATUS_BAR_HEIGHT - 2 * kViewMargin, TRUE);
  if (statusBar) MoveWindow(statusBar, 0, height - STATUS_BAR_HEIGHT, width, STATUS_BAR_HEIGHT, TRUE);
  if (playerBar) MoveWindow(playerBar, 0, 0, width, PLAYER_BAR_HEIGHT, TRUE);
}

void EnableSoundCommands(HMENU menu) {
  const UINT state = soundLoaded ? MF_ENABLED : MF_GRAYED | MF_DISABLED;
  for (UINT id : {IDM_TIMEEXPAND, IDM_FILTER, IDM_SAVE, IDM_SAVEAS, IDM_OPTIMIZE})
    EnableMenuItem(menu, id, MF_BYCOMMAND | state);
}

// The Play menu shows the player's mode and the speed.
void MarkPlayCommands(HMENU menu) {
  CheckMenuItem(menu, IDM_CYCLE, MF_BYCOMMAND | (player.single ? MF_UNCHECKED : MF_CHECKED));
  for (int i = 0; i < kPlaybackSpeedCount; ++i)
    CheckMenuItem(menu, IDM_SPEED_FIRST + i,
                  MF_BYCOMMAND | (kPlaybackSpeeds[i] == playbackSpeed ? MF_CHECKED : MF_UNCHECKED));
  const auto enable = [&](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(IDM_SLOWER, playbackSpeed != kPlaybackSpeeds[kPlaybackSpeedCount - 1]);
  enable(IDM_FASTER, playbackSpeed != kPlaybackSpeeds[0]);
}

}  // namespace

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateChildren(window);
      break;
    case WM_SIZE:
      LayoutChildren(window);
      break;
    case WM_PAINT:
      PaintClientBackground(window);
      break;
    case WM_INITMENU:
      EnableSoundCommands(static_cast<HMENU>(wParam));
      MarkPlayCommands(static_cast<HMENU>(wParam));
      break;
    case PM_STATUSLINE:
      SetStatusLine(reinterpret_cast<LPCSTR>(lParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      // The children go with the window; a new main window makes new ones.
      playerBar = sampleView = statusBar = 0;
      if (mainWindow == window) mainWindow = 0;
      break;
    case WM_COMMAND:
      if (RunMainCommand(window, wParam)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
