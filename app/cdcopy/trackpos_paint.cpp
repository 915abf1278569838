// The bar: a framed grey panel, the range in cyan with the copied part in
// red, and the play position as a 2-pixel black line.
#include <algorithm>
#include <cstdint>

#include "cdcopy/trackpos.h"
#include "cdcopy/trackpos_paint.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "settings/settings.h"
#include "velkat10/velkat10.h"

int TrackPosBarWidth(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return client.right - client.left - 2 * TRACKPOS_MARGIN;
}

namespace {

void Band(HDC dc, int left, int right, const RECT& bar, COLORREF colour) {
  const RECT band{left, bar.top, right, bar.bottom};
  FULLCOLRECT(dc, &band, colour);
}

void DrawBands(HDC dc, const RECT& bar, int width) {
  const COLORREF cyan = RGB(0, 255, 255), red = RGB(255, 0, 0);
  const LONG len = settings.cdRangeEnd - settings.cdRangeStart;
  if (len <= 0) {
    // A range that cannot be mapped: an empty bar, nothing chosen on it.
    Band(dc, bar.left, width + TRACKPOS_MARGIN, bar, cyan);
    return;
  }
  const int64_t a = std::clamp<int64_t>(int64_t{settings.cdCopyStart} - settings.cdRangeStart, 0, len - 1);
  const int64_t b = std::clamp<int64_t>(int64_t{settings.cdCopyEnd} - settings.cdRangeStart, 0, len - 1);
  const int x1 = static_cast<int>(width * a / len) + TRACKPOS_MARGIN;
  const int x2 = static_cast<int>(width * b / len) + TRACKPOS_MARGIN;
  Band(dc, bar.left, x1, bar, cyan);
  Band(dc, x1, x2, bar, red);
  Band(dc, x2, width + TRACKPOS_MARGIN, bar, cyan);
}

}  // namespace

void PaintTrackPos(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FILLSIMPLE3DRECT(dc, &client, 1, RGB(192, 192, 192), RGB(0, 0, 0), RGB(255, 255, 255));
  RECT bar = client;
  InflateRect(&bar, -TRACKPOS_MARGIN, -3);
  trackPosPaintedStart = settings.cdCopyStart;
  const int width = bar.right - bar.left;
  DrawBands(dc, bar, width);
  if (settings.cdRangeEnd > settings.cdRangeStart)
    Rectangle(dc, trackPosHeadX + TRACKPOS_MARGIN - 1, 0, trackPosHeadX + TRACKPOS_MARGIN + 1, bar.bottom);
  EndPaint(window, &ps);
}
