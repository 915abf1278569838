// The parts of a window the layer owns: frame, caption with its boxes,
// menu bar; where they are and what a point on them hits.
#include "core/wm.h"
#include "nonclient/nonclient.h"

namespace platform::user {
namespace {

// Divides a window's rectangle into frame, caption, boxes, menu bar and client area from its style
// bits, and tells which part a screen point is on. LayoutNonClient works from the top down in
// window coordinates, and HitTest lays the window out afresh, so hits follow its current size and
// style.
FrameKind FrameOf(const Window* w) {
  if (w->style & WS_THICKFRAME) return FrameKind::Thick;
  const bool topLevel = !(w->style & WS_CHILD);
  // DS_MODALFRAME counts only on top-level windows, because controls use the low style bits for
  // meanings of their own. WS_CAPTION includes WS_BORDER, so the last test means a dialog frame
  // without a border.
  if ((w->exStyle & WS_EX_DLGMODALFRAME) || (topLevel && (w->style & DS_MODALFRAME)) ||
      (w->style & WS_CAPTION) == WS_DLGFRAME)
    return FrameKind::Dialog;
  if (w->style & WS_BORDER) return FrameKind::Border;
  return FrameKind::None;
}

}  // namespace

NcLayout LayoutNonClient(const Window* w) {
  NcLayout l;
  const int width = w->rect.right - w->rect.left;
  const int height = w->rect.bottom - w->rect.top;
  if (IsMinimized(w) && !(w->style & WS_CHILD)) {
    l.client = RECT{0, 0, 0, 0};
    return l;
  }
  l.frame = FrameOf(w);
  switch (l.frame) {
    case FrameKind::Thick: l.frameWidth = GetSystemMetrics(SM_CXFRAME); break;
    case FrameKind::Dialog: l.frameWidth = GetSystemMetrics(SM_CXDLGFRAME); break;
    case FrameKind::Border: l.frameWidth = 1; break;
    case FrameKind::None: l.frameWidth = 0; break;
  }
  const int f = l.frameWidth;
  int top = f;
  // WS_CAPTION is two bits and both must be set; a plain test would take a mere border for a
  // caption.
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    // The caption band, then one line between it and what follows.
    const int band = GetSystemMetrics(SM_CYCAPTION) - 1;
    // With a frame of 4 and SM_CYCAPTION of 20, the band is 19 high, from 4 to 23, and the next
    // part starts at 24.
    l.caption = RECT{f, f, width - f, f + band};
    const int box = band;
    int right = l.caption.right;
    if (w->style & WS_SYSMENU) l.sysBox = RECT{l.caption.left, l.caption.top, l.caption.left + box, l.caption.bottom};
    if (w->style & WS_MAXIMIZEBOX) {
      l.maxBox = RECT{right - box, l.caption.top, right, l.caption.bottom};
      right -= box;
    }
    // Without a maximize box `right` hasn't moved, so the minimize box takes the corner.
    if (w->style & WS_MINIMIZEBOX) l.minBox = RECT{right - box, l.caption.top, right, l.caption.bottom};
    top = l.caption.bottom + 1;
  }
  if (!(w->style & WS_CHILD) && w->menu) {
    l.menuBar = RECT{f, top, width - f, top + MenuBarHeight()};
    top = l.menuBar.bottom + 1;
  }
  // In a window smaller than its frame the client area shrinks to empty instead of turning inside
  // out.
  l.client = RECT{f, top, std::max(f, width - f), std::max(top, height - f)};
  return l;
}

LRESULT HitTest(Window* w, POINT screen) {
  const RECT r = ScreenRect(w);
  if (!Inside(r, screen)) return HTNOWHERE;
  const POINT p{screen.x - r.left, screen.y - r.top};
  if (IsMinimized(w) && !(w->style & WS_CHILD)) return HTCAPTION;
  const NcLayout l = LayoutNonClient(w);
  if (Inside(l.client, p)) return HTCLIENT;
  // The boxes lie inside the caption, so they must be tested before it.
  if (Inside(l.sysBox, p)) return HTSYSMENU;
  if (Inside(l.minBox, p)) return HTMINBUTTON;
  if (Inside(l.maxBox, p)) return HTMAXBUTTON;
  if (Inside(l.caption, p)) return HTCAPTION;
  if (Inside(l.menuBar, p)) return HTMENU;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (l.frame == FrameKind::Thick && !IsMaximized(w)) {
    // Corners reach as far along each edge as a caption box is wide, as
    // the notches in the frame show.
    const int corner = GetSystemMetrics(SM_CYCAPTION) + l.frameWidth;
    const bool left = p.x < l.frameWidth, right = p.x >= width - l.frameWidth;
    const bool top = p.y < l.frameWidth, bottom = p.y >= height - l.frameWidth;
    const bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
    const bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
    // Corners come before edges: with a frame of 4 and a corner of 24, the point (10, 1) is
    // top-left, not top.
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // What is left is a fixed or maximized frame, or a dividing line under the caption or menu bar.
  return HTBORDER;
}

}  // namespace platform::user
