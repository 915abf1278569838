// State the waveform view's painting and its mouse handling share.
#pragma once

#include <vector>

#include "platform/windef.h"

// The waveform's margin on either side: its columns are drawn this far
// inside the etched frame, and the mouse and the play cursor count bytes
// from this far in from the client edge (over the client width less both
// margins), the frame not taken off, as the view has always measured.
constexpr int kWaveMargin = 8;

struct ColumnExtent {
  INT16 lo;  // pixel offsets from the middle line
  INT16 hi;
};

// Which bytes a pixel column stands for. With at least one byte a column
// (perColumn > 0) column k covers k*N .. k*N+N-1 and the rest of the sound
// past columns*N is not drawn. A sound with fewer bytes than columns is
// spread over the whole width instead, so it is still seen and its play
// cursor still moves.
struct ColumnScale {
  DWORD length = 0;
  DWORD columns = 0;
  DWORD perColumn = 0;

  DWORD First(DWORD k) const;
  DWORD End(DWORD k) const;  // one past the column's last byte
  // Whether column k is highlighted for the selection start..end. A column
  // of its own bytes counts when its end lies in (start, end]; a spread-out
  // column shows one byte and counts when that byte is selected.
  bool Selected(DWORD k, DWORD start, DWORD end) const;
  // Client x of byte q (the play cursor), with the mouse's origin at
  // kWaveMargin.
  LONG CursorX(LONG q) const;
};

ColumnScale ScaleFor(DWORD length, int columns);

// One entry per client x; grows with the view instead of stopping at a
// fixed width.
extern std::vector<ColumnExtent> columnCache;
extern BOOL cacheValid;
extern ColumnScale viewScale;  // as of the last paint
extern DWORD samplesPerColumn;
extern LONG playCursorPos;

void PaintSampleView(HWND window);
