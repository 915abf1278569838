// The bar's 50-ms timer: the playing time and the play cursor while a
// playback runs; in Cycle mode, between two plays, the pause read from its
// field, counted down, and the restart when it has passed.
#include "shell/player_timer.h"

#include "platform/mmsystem.h"
#include "platform/user.h"
#include "processing/slowed_playback.h"
#include "shell/dialog_items.h"
#include "shell/player.h"
#include "shell/sample_view.h"
#include "wave/current_wave.h"
#include "wave/playback.h"

namespace {

// The field's leading decimal number, held to 16 bits as the pause always
// was; out-of-range input is held at the nearest end instead of wrapping.
LONG ReadPauseField(HWND window) { return ReadNumberItem(window, IDC_PLAYER_PAUSE, 10); }

void ShowPlayingTime(HWND window, LONG p) {
  if (++player.tickCount < 2) return;
  player.tickCount = 0;
  char text[32];
  FormatPlayingTime(p, CurrentWave.format->wf.nSamplesPerSec, text);
  ShowPlayerTime(window, text);
}

void WaitForRestart(HWND window) {
  const LONG v = ReadPauseField(window);
  if (v != player.pause) {
    player.pause = v;
    char text[16];
    wsprintf(text, "%d", static_cast<int>(v < 0 ? -v : v));
    SetDlgItemText(window, IDC_PLAYER_PAUSE, text);
  }
  const DWORD now = timeGetTime();
  char text[32];
  FormatPauseLeft(player.pause - static_cast<LONG>(now - player.endTime), text);
  ShowPlayerTime(window, text);
  player.tickCount = 0;
  if (now > player.endTime + static_cast<DWORD>(player.pause)) {
    // Set before the start: a failed start shows a message box, whose loop
    // keeps the timer running, and must not start again from inside it.
    player.endTime = now;
    if (!PlaySelection(window)) PostMessage(window, WM_COMMAND, IDC_PLAYER_STOP, 0);
  }
}

}  // namespace

void FormatPlayingTime(LONG p, DWORD rate, char* text) {
  // A format claiming fewer than ten samples a second has no tenths to
  // count; the time then stays in whole seconds rather than dividing by 0.
  const DWORD samples = static_cast<DWORD>(p);
  const DWORD s = rate ? samples / rate : 0;
  const DWORD t = rate >= 10 ? (samples - s * rate) / (rate / 10) : 0;
  wsprintf(text, "%d.%d", static_cast<int>(s), static_cast<int>(t));
}

void FormatPauseLeft(LONG r, char* text) {
  // The last tick of a pause (or a pause made negative) may be past its
  // end; it shows as nothing left, not as a garbled "-0.-3".
  if (r < 0) r = 0;
  const LONG s = r / 1000;
  const LONG t = (r - s * 1000) / 100;
  wsprintf(text, "[-%d.%d]", static_cast<int>(s), static_cast<int>(t));
}

void PlayerTimer(HWND window) {
  if (!CurrentWave.loaded) return;
  // A slowed playback's position, as the position in the selection it
  // stands for.
  const LONG p = SelectionPosition(PlaybackPosition());
  if (p != -1) {
    DrawPlayCursor(p);
    ShowPlayingTime(window, p);
  } else if (player.single == 0 && player.playing == 1) {
    WaitForRestart(window);
  }
}
