// TRACKPOSWNDPROC: the track position bar's input and position updates,
// and the registration of its class.
#include "cdcopy/cdcopy.h"
#include "cdcopy/trackpos.h"
#include "cdcopy/trackpos_paint.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/user.h"
#include "platform/vkeys.h"
#include "settings/settings.h"

// Turns mouse, keys and posted positions into changes of the bar. Clicks are mapped through the
// range in the settings record: the left button plays from that point, the right one sets start
// or, with Shift held, end. Changes of start or end go through the parent dialog's full refresh,
// which posts TPM_POSITION back for the repaint. Head moves repaint only narrow strips.
HWND trackPosWindow;
LONG trackPosPaintedStart = -1;
INT16 trackPosHeadX;
WORD trackPosShiftHeld;

namespace {

bool RangeUsable() { return settings.cdRangeEnd > settings.cdRangeStart; }

// Sector under a click; false when the range cannot be mapped.
bool ClickSector(HWND window, LPARAM lParam, LONG* sector) {
  if (!RangeUsable()) return false;
  // Signed, so an x left of the window stays negative and is clamped to the range start.
  const int x = static_cast<INT16>(LOWORD(lParam));
  *sector = TrackPosXToSector(x - TRACKPOS_MARGIN, settings.cdRangeStart, settings.cdRangeEnd,
                              TrackPosBarWidth(window));
  return true;
}

void PlayFromClick(HWND window, LPARAM lParam) {
  LONG sector = 0;
  if (!ClickSector(window, lParam, &sector)) return;
  // Before a pick in this opening start is the pre-gap, which the bar has
  // painted already; that counts as no track chosen too.
  if (trackPosPaintedStart == -1 || cdCurrentTrack == 0) {
    MessageBox(GetFocus(), "Please select a track first", "Input error", MB_OK | MB_ICONSTOP);
    return;
  }
  STOPCD();
  // A click at the right end maps to cdRangeEnd itself, which leaves nothing to play, so the disc
  // just stops.
  if (settings.cdRangeEnd > sector) PLAYCD(sector, settings.cdRangeEnd - sector);
}

void SetFromClick(HWND window, LPARAM lParam) {
  LONG sector = 0;
  if (!ClickSector(window, lParam, &sector)) return;
  (trackPosShiftHeld ? settings.cdCopyEnd : settings.cdCopyStart) = sector;
  FullDumpRefresh(GetParent(window));
}

// The result is not held to the range; painting clamps it, and the refresh keeps end above start.
void Nudge(HWND window, LONG by) {
  (trackPosShiftHeld ? settings.cdCopyEnd : settings.cdCopyStart) += by;
  FullDumpRefresh(GetParent(window));
}

void InvalidateStrip(HWND window, int barX) {
  RECT client;
  GetClientRect(window, &client);
  // For x = 10 the strip spans 12 to 16 and covers the head line at 13 to 15.
  const RECT strip{barX + TRACKPOS_MARGIN - 2, client.top, barX + TRACKPOS_MARGIN + 2, client.bottom};
  InvalidateRect(window, &strip, FALSE);
}

void MoveHead(HWND window, LONG position) {
  if (!RangeUsable()) return;
  const INT16 x = TrackPosSectorToX(position, settings.cdRangeStart, settings.cdRangeEnd, TrackPosBarWidth(window));
  if (x == trackPosHeadX) return;
  // Old and new place are both marked; painting follows later and reads the new trackPosHeadX.
  InvalidateStrip(window, x);
  InvalidateStrip(window, trackPosHeadX);
  trackPosHeadX = x;
}

}  // namespace

LRESULT CALLBACK TRACKPOSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: trackPosWindow = window; break;
    case WM_DESTROY: trackPosWindow = 0; break;
    case WM_PAINT: PaintTrackPos(window); break;
    case WM_LBUTTONDOWN:
    // Takes the focus so that Shift and the paging keys reach this window.
    case WM_RBUTTONDOWN: SetFocus(window); break;
    case WM_LBUTTONUP: PlayFromClick(window, lParam); break;
    case WM_RBUTTONUP: SetFromClick(window, lParam); break;
    case WM_KEYDOWN:
      if (wParam == VK_SHIFT) trackPosShiftHeld = 1;
      if (wParam == VK_PRIOR) Nudge(window, 1);
      if (wParam == VK_NEXT) Nudge(window, -1);
      break;
    case WM_KEYUP:
      if (wParam == VK_SHIFT) trackPosShiftHeld = 0;
      break;
    case TPM_POSITION:
      if (wParam == 1) InvalidateRect(window, nullptr, FALSE);
      if (wParam == 0) MoveHead(window, static_cast<LONG>(lParam));
      break;
    default: break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

WORD RegisterTrackPosClass(HINSTANCE instance) {
  WNDCLASS wc{};
  // Positions scale with the width, so a resize must repaint the whole bar.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TRACKPOSWNDPROC;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kTrackPosClass;
  if (!RegisterClass(&wc)) {
    MessageBox(0, "RegClassErr", "Error", MB_ICONSTOP);
    return 0;
  }
  return 1;
}
