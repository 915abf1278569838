// The CD copy dialog "CdDumpDlg": pick a track of the disc, narrow it to a
// range by ear, choose the WAVE format and copy the range to a file. Its
// positions (start, end, the range) live in the settings record, which the
// CD library reads as the copy's parameter block.
#pragma once

#include "cdcopy/cdcopy_ids.h"
#include "platform/windef.h"
#include "trakdisc/trakdisc.h"

constexpr UINT CDDUMP_TIMER = 2022;
constexpr UINT CDDUMP_TICK_MS = 100;
// Ticks between two re-reads of the disc's track table (8 seconds).
constexpr WORD CDDUMP_TRACK_REFRESH_TICKS = 80;
constexpr int CD_TRACK_TABLE_SIZE = 101;

extern TrackEntry cdTrackTable[CD_TRACK_TABLE_SIZE];
extern DiscInfo cdDiscInfo;
extern WORD cdDriveCount;
extern WORD cdFirstDrive;
// The track the user picked; 0 until a pick in this opening of the dialog.
extern WORD cdCurrentTrack;
extern WORD cdTickCounter;
// Asks for the copy's file name ("Save Sound File as..."); the shell's
// AskSaveFileName unless a test answers in its place.
extern int (*cdAskSaveFileName)(HWND owner, LPSTR path);

BOOL CALLBACK DUMPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Reads the format lists, keeps end above start, rewrites both time edits,
// the total and the size, and repaints the bar.
void FullDumpRefresh(HWND dialog);
// The same without rewriting the edits (while the user types in them).
void LightDumpRefresh(HWND dialog);
// Re-reads the disc and rebuilds the track list.
void RefreshTrackList(HWND dialog);

// HSG sector of a track table entry (its start as a disc time).
LONG EntrySector(int track);
// "%10s" of the disc time of a sector, and the duration text of a count of
// sectors, into `out` (at least 32 bytes).
void DiscTimeText(LONG sector, LPSTR out);
void DurationText(LONG sectors, LPSTR out);

// Minutes, seconds and frames read from typed text, each clamped to what a
// disc time can hold; missing numbers count as 0. The sector they name;
// *clamped is set when any number had to be changed.
LONG TypedDiscTime(LPCSTR text, BOOL* clamped);
// Size of the copy of `sectors` sectors in thousands of bytes.
LONG CopySizeKb(LONG sectors, INT16 bits, DWORD rate, INT16 channelMode);
// The track of the track list's selection; 0 when none is selected.
int SelectedTrack(HWND dialog);
