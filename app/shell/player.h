// The player bar "MorveloPlayer": Play, Stop and Cycle buttons, the time
// display and the pause field across the top of the main window. It starts
// and stops playback of the current wave's selection, takes the wave
// device's notifications and, in Cycle mode, plays the selection again
// after a pause it counts down.
#pragma once

#include "platform/user.h"

constexpr const char* kPlayerClass = "MorveloPlayer";
// The 32-pixel buttons with 2 pixels above and below.
constexpr int PLAYER_BAR_HEIGHT = 36;

// Control identifiers of the bar's children; the Stop command is also what
// RequestPlayerStop posts.
constexpr int IDC_PLAYER_PLAY = 123;
constexpr int IDC_PLAYER_STOP = 124;
constexpr int IDC_PLAYER_TIME = 125;
constexpr int IDC_PLAYER_CYCLE = 126;
constexpr int IDC_PLAYER_PAUSE = 127;
constexpr UINT PLAYER_TIMER_ID = 995;
constexpr UINT PLAYER_TIMER_PERIOD = 50;

// The player state; kept while the program runs, never saved.
struct PlayerState {
  WORD single;       // 1: play once; 0: Cycle mode
  WORD playing;      // 1 from Play until Stop, across the pauses of Cycle mode
  LONG pause;        // milliseconds between two plays in Cycle mode
  DWORD endTime;     // multimedia time of the last done notification or restart
  WORD tickCount;    // timer ticks since the time display was last written
};
extern PlayerState player;

// 1 when "MorveloPlayer" is registered; 0 after the "RegClassErr" message.
WORD RegisterPlayerClass(HINSTANCE instance);
// Creates the bar the first time, then places it along the main window's
// client area and shows it.
void PlacePlayerBar(HWND window);
// Sent to the bar's parent (the main window) with the text for the status
// bar's line in lParam (a constant string; 0 clears the line).
constexpr UINT PM_STATUSLINE = WM_USER + 0x0120;

// Plays the current wave's selection at the speed of the settings (slowed
// when it is not 100 %); false when nothing could be handed to the device
// because the slowed copy could not be made (shown).
bool PlaySelection(HWND window);
// Shows the speed of the settings in the time display (after it changed).
void ShowPlaybackSpeed(void);
// Writes text into the time display, with the speed beside it when that
// is not 100 %.
void ShowPlayerTime(HWND window, const char* text);
// "x2.0" for 200 %, "x1.25" for 125 %; "" for 100 %.
void FormatPlaybackSpeed(INT16 speed, char* text);

// Queues the Stop command for the bar, so playback ends before the current
// wave is replaced.
void RequestPlayerStop(void);

LRESULT CALLBACK PLAYERWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The texts the time display shows: "%d.%d" seconds and tenths of p samples
// at rate samples a second, and "[-%d.%d]" for r milliseconds of pause left.
void FormatPlayingTime(LONG p, DWORD rate, char* text);
void FormatPauseLeft(LONG r, char* text);
