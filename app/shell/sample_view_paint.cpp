// Painting the waveform view: background, etched frame, and the columns,
// read from the samples only when the cache is not valid.
#include <algorithm>

#include "platform/gdi.h"
#include "platform/user.h"
#include "shell/sample_view.h"
#include "shell/sample_view_state.h"
#include "shell/status_bar.h"
#include "velkat10/velkat10.h"
#include "wave/current_wave.h"

std::vector<ColumnExtent> columnCache;
BOOL cacheValid = FALSE;
ColumnScale viewScale;
DWORD samplesPerColumn = 0;
LONG playCursorPos = -1;

ColumnScale ScaleFor(DWORD length, int columns) {
  ColumnScale scale;
  scale.length = length;
  scale.columns = columns > 0 ? static_cast<DWORD>(columns) : 0;
  // 8100 bytes over 400 columns give 20 each; 300 bytes give 0, the mark of a spread-out sound for
  // the methods below.
  scale.perColumn = scale.columns ? length / scale.columns : 0;
  return scale;
}

DWORD ColumnScale::First(DWORD k) const {
  if (perColumn) return k * perColumn;
  // For 300 bytes over 400 columns, k = 2 gives 600 / 400 = 1. The 64-bit product can't overflow.
  return columns ? static_cast<DWORD>(uint64_t{k} * length / columns) : 0;
}

DWORD ColumnScale::End(DWORD k) const {
  if (perColumn) return (k + 1) * perColumn;
  return columns ? static_cast<DWORD>(uint64_t{k + 1} * length / columns) : 0;
}

bool ColumnScale::Selected(DWORD k, DWORD start, DWORD end) const {
  if (perColumn) {
    const DWORD columnEnd = End(k);
    // With 20 bytes a column and the selection 2000..2020, column 100 ends at 2020 and counts,
    // while column 99 ends at 2000 and does not.
    return start < columnEnd && columnEnd <= end;
  }
  const DWORD byte = First(k);
  return columns && start <= byte && byte <= end;
}

LONG ColumnScale::CursorX(LONG q) const {
  if (perColumn) return static_cast<LONG>(kWaveMargin + int64_t{q} / perColumn);
  if (!length) return kWaveMargin;
  return static_cast<LONG>(kWaveMargin + int64_t{q} * columns / length);
}

namespace {

ColumnExtent ReadColumn(DWORD k, int half) {
  DWORD first = viewScale.First(k);
  DWORD end = viewScale.End(k);
  // A spread-out short sound gives some columns no byte of their own: they
  // show the byte they fall on.
  if (end <= first) end = std::min(first + 1, viewScale.length);
  // Starting both at 0 makes each column touch the middle line, even when its bytes all lie on one
  // side of 128.
  int lo = 0, hi = 0;
  for (DWORD i = first; i < end; ++i) {
    const int v = static_cast<int>(CurrentWave.samples[i]) - 128;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Dividing by 128 maps full swing to half the height: with half = 50, -128 gives -50 and 127
  // gives 49.
  return ColumnExtent{static_cast<INT16>((lo * half) >> 7), static_cast<INT16>((hi * half) >> 7)};
}

void DrawWaveform(HDC dc, RECT r) {
  const int half = (r.bottom - r.top) / 2;
  const int mid = r.top + half;
  r.left += kWaveMargin;
  r.right -= kWaveMargin;
  const HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  const HGDIOBJ old = SelectObject(dc, white);
  if (!CurrentWave.loaded) {
    MoveTo(dc, r.left, mid);
    LineTo(dc, r.right, mid);
    SelectObject(dc, old);
    DeleteObject(white);
    return;
  }
  const HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  viewScale = ScaleFor(CurrentWave.sampleLength, r.right - r.left);
  samplesPerColumn = viewScale.perColumn;
  // Entries are indexed by client x, not by k, so the vector must reach r.right. New entries hold
  // no extents yet, hence the full reread.
  if (r.right > 0 && columnCache.size() < static_cast<size_t>(r.right)) {
    columnCache.resize(static_cast<size_t>(r.right));
    cacheValid = FALSE;
  }
  bool selected = false;
  for (int x = r.left; x < r.right; ++x) {
    const DWORD k = static_cast<DWORD>(x - r.left);
    if (!cacheValid) columnCache[x] = ReadColumn(k, half);
    const bool inSelection = viewScale.Selected(k, CurrentWave.selectionStart, CurrentWave.selectionEnd);
    // Pens are swapped only where the selection begins or ends.
    if (inSelection != selected) {
      selected = inSelection;
      SelectObject(dc, selected ? black : white);
    }
    MoveTo(dc, x, mid + columnCache[x].lo);
    // LineTo leaves out its end point; the + 1 draws the hi pixel, so a silent column still shows
    // a dot.
    LineTo(dc, x, mid + columnCache[x].hi + 1);
  }
  cacheValid = TRUE;
  SelectObject(dc, old);
  DeleteObject(white);
  DeleteObject(black);
}

}  // namespace

void PaintSampleView(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  SETBKGND(dc, &r);
  // The background has just covered any XORed cursor; with -1, DrawPlayCursor won't try to erase
  // it.
  playCursorPos = -1;
  DrawEtchedFrame(dc, &r);
  InflateRect(&r, -ETCHED_FRAME_WIDTH, -ETCHED_FRAME_WIDTH);
  DrawWaveform(dc, r);
  EndPaint(window, &ps);
}
