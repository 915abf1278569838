// PLAYERWNDPROC: the bar's window, its children and its commands. The timer
// work (time display, play cursor, Cycle pauses) is in player_timer.cpp.
#include "shell/player.h"
#include "velkat10/paint_background.h"

#include "platform/gdi.h"
#include "platform/mmsystem.h"
#include "platform/msgbox.h"
#include "platform/user.h"
#include "processing/slowed_playback.h"
#include "processing/timeexpand.h"
#include "settings/settings.h"
#include "shell/player_timer.h"
#include "shell/shell.h"
#include "velkat10/velkat10.h"
#include "wave/current_wave.h"
#include "wave/playback.h"

PlayerState player = {0, 0, 2000, 0, 0};

namespace {

struct ChildSpec {
  int id;
  const char* className;
  const char* text;
  int x, y, width, height;
  DWORD style;
};

// The children stand in a row 2 pixels in from the bar's edges, each
// kChildWidth wide and kChildGap from the next. The buttons and the time
// display fill the row's height; the pause field, a line of text, is
// centred in it.
constexpr int kChildLeft = 2, kChildTop = 2, kChildHeight = 32, kChildWidth = 48, kChildGap = 4;
constexpr int kFieldHeight = 24, kFieldTop = kChildTop + (kChildHeight - kFieldHeight) / 2;
constexpr int ColumnX(int column) { return kChildLeft + column * (kChildWidth + kChildGap); }

constexpr ChildSpec kChildren[] = {
    {IDC_PLAYER_PLAY, "VelBut", "Play", ColumnX(0), kChildTop, kChildWidth, kChildHeight,
     BUTTEXT_OUTPRESS | BUT_NORMALBOX},
    {IDC_PLAYER_STOP, "VelBut", "Stop", ColumnX(1), kChildTop, kChildWidth, kChildHeight,
     BUTTEXT_IMPRESS | BUT_NORMALBOX},
    {IDC_PLAYER_CYCLE, "VelBut", "Cycle", ColumnX(2), kChildTop, kChildWidth, kChildHeight,
     BUTTEXT_FLAT | BUT_NORMALBOX},
    {IDC_PLAYER_TIME, "VelText", "-", ColumnX(3), kChildTop, kChildWidth, kChildHeight, 0x8b05},
    {IDC_PLAYER_PAUSE, "edit", "4000", ColumnX(4), kFieldTop, kChildWidth, kFieldHeight, WS_BORDER},
};

// The time display is wider while a speed is shown beside the time, room
// for a text such as "12.3 x1.25"; the pause field moves along.
constexpr int kTimeX = ColumnX(3), kTimeWidth = kChildWidth, kTimeWithSpeedWidth = 104;
char shownTime[32] = "-";

void PlaceTimeDisplay(HWND window) {
  const int width = playbackSpeed == 100 ? kTimeWidth : kTimeWithSpeedWidth;
  const HWND time = GetDlgItem(window, IDC_PLAYER_TIME);
  const HWND pause = GetDlgItem(window, IDC_PLAYER_PAUSE);
  RECT now{};
  if (time) GetClientRect(time, &now);
  if (now.right == width) return;
  if (time) MoveWindow(time, kTimeX, kChildTop, width, kChildHeight, TRUE);
  if (pause) MoveWindow(pause, kTimeX + width + kChildGap, kFieldTop, kChildWidth, kFieldHeight, TRUE);
  InvalidateRect(window, nullptr, TRUE);
}

void CreateChildren(HWND window) {
  const HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(window, GWW_HINSTANCE));
  for (const ChildSpec& child : kChildren) {
    CreateWindow(child.className, child.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | child.style, child.x, child.y,
                 child.width, child.height, window, static_cast<HMENU>(child.id),
                 instance, nullptr);
  }
  char text[16];
  wsprintf(text, "%d", static_cast<int>(player.pause));
  SetDlgItemText(window, IDC_PLAYER_PAUSE, text);
  lstrcpy(shownTime, "-");
  PlaceTimeDisplay(window);
  ShowPlayerTime(window, shownTime);
}

void SetPressed(HWND window, int id, bool pressed) {
  const HWND button = GetDlgItem(window, id);
  if (!button) return;
  const LONG style = GetWindowLong(button, GWL_STYLE);
  const LONG wanted = pressed ? (style | BUT_ALWAYSPRESSED) : (style & ~static_cast<LONG>(BUT_ALWAYSPRESSED));
  if (wanted != style) SetWindowLong(button, GWL_STYLE, wanted);
  InvalidateRect(button, nullptr, TRUE);
}

void UpdateButtons(HWND window) {
  SetPressed(window, IDC_PLAYER_PLAY, player.playing == 1);
  SetPressed(window, IDC_PLAYER_STOP, player.playing == 0);
}

void Command(HWND window, WPARAM id) {
  switch (id) {
    case IDC_PLAYER_PLAY:
      if (!CurrentWave.loaded) return;
      // The start counts as a restart: a refused start in Cycle mode is
      // tried again after one pause, not at the next tick.
      player.endTime = timeGetTime();
      // A slowed copy that could not be made plays nothing, and is not
      // tried again after every pause.
      player.playing = PlaySelection(window) ? 1 : 0;
      UpdateButtons(window);
      return;
    case IDC_PLAYER_STOP:
      player.playing = 0;
      StopPlayback();
      UpdateButtons(window);
      return;
    case IDC_PLAYER_CYCLE:
      player.single = !player.single;
      SetDlgItemText(window, IDC_PLAYER_CYCLE, player.single ? "Single" : "Cycle");
      return;
    default:
      return;
  }
}

void PlaybackDone(HWND window) {
  FinishPlayback();
  player.endTime = timeGetTime();
  if (player.single == 1) {
    player.playing = 0;
    UpdateButtons(window);
  }
}

}  // namespace

bool PlaySelection(HWND window) {
  const HWND owner = GetParent(window);
  const WORD mode = static_cast<WORD>(settings.timeExpandQuality);
  const SlowedChoice choice = ChooseWaveToPlay(owner ? owner : window, &CurrentWave, playbackSpeed,
                                               QualityModeFrameLength(mode));
  if (owner) SendMessage(owner, PM_STATUSLINE, 0, reinterpret_cast<LPARAM>(choice.statusLine));
  if (!choice.wave) return false;
  StartPlayback(window, choice.wave);
  return true;
}

void FormatPlaybackSpeed(INT16 speed, char* text) {
  if (speed == 100) {
    text[0] = 0;
  } else if (speed % 10 == 0) {
    wsprintf(text, "x%d.%d", speed / 100, speed % 100 / 10);
  } else {
    wsprintf(text, "x%d.%02d", speed / 100, speed % 100);
  }
}

void ShowPlayerTime(HWND window, const char* text) {
  lstrcpyn(shownTime, text, sizeof shownTime);
  char speed[16], shown[48];
  FormatPlaybackSpeed(playbackSpeed, speed);
  wsprintf(shown, *speed ? "%s %s" : "%s", shownTime, speed);
  SetDlgItemText(window, IDC_PLAYER_TIME, shown);
}

void ShowPlaybackSpeed(void) {
  if (!playerBar) return;
  PlaceTimeDisplay(playerBar);
  ShowPlayerTime(playerBar, shownTime);
}

WORD RegisterPlayerClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = PLAYERWNDPROC;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kPlayerClass;
  if (!RegisterClass(&wc)) {
    MessageBox(0, "RegClassErr", "Error", MB_ICONSTOP);
    return 0;
  }
  return 1;
}

void PlacePlayerBar(HWND window) {
  if (!playerBar) {
    const HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(window, GWW_HINSTANCE));
    playerBar = CreateWindow(kPlayerClass, "Player", WS_CHILD, 0, 0, 0, 0, window, 0, instance, nullptr);
  }
  // Along the bottom edge until the main window's first layout (WM_SIZE)
  // puts the bar across its top.
  RECT client;
  GetClientRect(window, &client);
  MoveWindow(playerBar, 0, client.bottom - PLAYER_BAR_HEIGHT, client.right, PLAYER_BAR_HEIGHT, TRUE);
  ShowWindow(playerBar, SW_SHOW);
}

void RequestPlayerStop(void) {
  if (playerBar) PostMessage(playerBar, WM_COMMAND, IDC_PLAYER_STOP, 0);
}

LRESULT CALLBACK PLAYERWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetTimer(window, PLAYER_TIMER_ID, PLAYER_TIMER_PERIOD, nullptr);
      CreateChildren(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, PLAYER_TIMER_ID);
      return 0;
    case WM_PAINT:
      PaintClientBackground(window);
      return 0;
    case WM_COMMAND:
      Command(window, wParam);
      return 0;
    case MM_WOM_DONE:
      PlaybackDone(window);
      return 0;
    case MM_WOM_OPEN:
    case MM_WOM_CLOSE:
      return 0;
    case WM_TIMER:
      if (wParam == PLAYER_TIMER_ID) PlayerTimer(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}
