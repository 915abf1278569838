#include "shell/about_box.h"
#include "velkat10/paint_background.h"

#include "platform/gdi.h"
#include "platform/user.h"
#include "shell/peers.h"
#include "shell/shell.h"
#include "velkat10/velkat10.h"

BOOL splashPending = TRUE;

namespace {

HBITMAP leftFeet = 0;
HBITMAP rightFeet = 0;
WORD walkStep = 0;
RECT walkRect;

void LoadFootprints() {
  if (!leftFeet) leftFeet = LoadBitmap(appInstance, "LEFTFEET");
  if (!rightFeet) rightFeet = LoadBitmap(appInstance, "RIGHTFEET");
}

// A footprint 8 pixels up-left (left foot) or down-right (right foot) of
// the walking point, then the point moves 28 right and 28 up.
void WalkOneStep(HWND dialog) {
  const HDC dc = GetDC(dialog);
  ++walkStep;
  const bool left = walkStep & 1;
  const int shift = left ? -8 : 8;
  OffsetRect(&walkRect, shift, shift);
  DrawFootprint(dc, left ? leftFeet : rightFeet, &walkRect);
  OffsetRect(&walkRect, -shift, -shift);
  OffsetRect(&walkRect, 28, -28);
  ReleaseDC(dialog, dc);
}

void OnTimer(HWND dialog, UINT id) {
  if (id == ABOUT_WAIT_TIMER) {
    walkRect.left = 10;
    walkRect.top = walkRect.bottom + 20;
    KillTimer(dialog, ABOUT_WAIT_TIMER);
    SetTimer(dialog, ABOUT_STEP_TIMER, 1000, nullptr);
    return;
  }
  if (id != ABOUT_STEP_TIMER) return;
  if (walkRect.bottom > -50) {
    WalkOneStep(dialog);
    return;
  }
  // The walk has left the box at the top.
  KillTimer(dialog, ABOUT_STEP_TIMER);
  if (splashPending) EndDialog(dialog, 1);
  splashPending = FALSE;
}

}  // namespace

BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      walkStep = 0;
      SetTimer(dialog, ABOUT_WAIT_TIMER, 3000, nullptr);
      GetClientRect(dialog, &walkRect);
      // Loaded once and kept; a box opened after an early OK finds them.
      LoadFootprints();
      CENTERDLG(dialog);
      return TRUE;
    case WM_PAINT:
      PaintClientBackground(dialog);
      return FALSE;
    case WM_TIMER:
      OnTimer(dialog, wParam);
      return TRUE;
    case WM_COMMAND:
      if (wParam != IDOK && wParam != IDCANCEL) return FALSE;
      KillTimer(dialog, ABOUT_WAIT_TIMER);
      KillTimer(dialog, ABOUT_STEP_TIMER);
      EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

void DrawFootprint(HDC dc, HBITMAP bitmap, const RECT* position) {
  if (!bitmap) return;
  BITMAP info;
  if (!GetObject(bitmap, sizeof info, &info)) return;
  const int w = info.bmWidth, h = info.bmHeight;
  const int x = position->left, y = position->top;

  // Left half of the work area: the shape cut out of the box's pixels;
  // right half: the shape itself.
  const HDC work = BUILDBACKPIC(2 * w + 4, h + 4);
  const HDC source = CreateCompatibleDC(work);
  const HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(work, 0, 0, w, h, source, 0, 0, NOTSRCCOPY);
  BitBlt(work, w, 0, w, h, source, 0, 0, SRCCOPY);
  BitBlt(work, 0, 0, w, h, dc, x, y, SRCAND);
  SelectObject(source, old);
  DeleteDC(source);

  // Light below and right, dark above and left, then the inside put back.
  BitBlt(dc, x + 1, y + 1, w, h, work, w, 0, SRCAND);
  BitBlt(dc, x + 1, y + 1, w, h, work, w, 0, MERGEPAINT);
  BitBlt(dc, x + 1, y, w, h, work, w, 0, SRCAND);
  BitBlt(dc, x + 1, y, w, h, work, w, 0, MERGEPAINT);
  BitBlt(dc, x - 1, y - 1, w, h, work, w, 0, SRCAND);
  BitBlt(dc, x - 1, y, w, h, work, w, 0, SRCAND);
  BitBlt(dc, x, y, w, h, work, 0, 0, SRCPAINT);
}

void ReleaseFootprints(void) {
  if (leftFeet) DeleteObject(leftFeet);
  if (rightFeet) DeleteObject(rightFeet);
  leftFeet = rightFeet = 0;
}

void ShowSplash(void) {
  DialogBox(appInstance, "AboutDlg", 0, ABOUTDLGPROC);
}

void ShowAboutBox(HWND owner) {
  DialogBox(appInstance, "AboutDlg", owner, ABOUTDLGPROC);
}
