// Drawing the parts of a window the layer owns, in the classic grey 3D
// look: black outline, raised grey frame, caption in the active or inactive
// colour with its text centred, grey boxes with arrows, the menu bar.
#include "core/edges.h"
#include "core/wm.h"
#include "menus/menus.h"
#include "nonclient/nonclient.h"
#include "platform/gdi.h"

namespace platform::user {
namespace {

// Paints the non-client parts of a window and the whole of a minimized one, in coordinates that
// start at the window's top left corner. PaintNonClient takes one layout from LayoutNonClient,
// makes a DC for the window's area less its client area, and passes both through DrawFrame,
// DrawCaption and the menu bar before releasing the DC. The caption boxes look pressed according
// to the values behind PressedCaptionWindow and PressedCaptionBox, which outlive a single paint.
// PaintIcon is a separate path that uses no layout and fills the window itself.
void DrawFrame(HDC dc, const Window* w, const NcLayout& l, bool active) {
  const RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  switch (l.frame) {
    case FrameKind::None: return;
    case FrameKind::Border: Outline(dc, whole, black); return;
    case FrameKind::Thick:
    case FrameKind::Dialog: {
      const COLORREF face = GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
      RECT r = whole;
      Outline(dc, r, black);
      InflateRect(&r, -1, -1);
      Edge(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
      InflateRect(&r, -1, -1);
      // The outline took ring 0 and the 3D edge ring 1, and the last ring is kept for the inner
      // black line. A frameWidth of 4 gives one face ring (i = 2) and black at ring 3; a
      // frameWidth of 3 gives no face ring at all.
      for (int i = 2; i < l.frameWidth - 1; ++i) {
        Outline(dc, r, face);
        InflateRect(&r, -1, -1);
      }
      Outline(dc, r, black);
      if (l.frame == FrameKind::Thick) {
        // The notches that mark where a corner drag starts.
        const int c = GetSystemMetrics(SM_CYCAPTION) + l.frameWidth - 1;
        const int f = l.frameWidth;
        // c is counted from the outer edge on each side, so the far notches subtract one more to
        // mirror the near ones. With a caption of 20, a frame of 4 and a window 200 high, c is 23
        // and the rows are 23 and 176, each 23 rows from its own edge.
        HLine(dc, 0, f, c, black);
        HLine(dc, whole.right - f, whole.right, c, black);
        HLine(dc, 0, f, whole.bottom - c - 1, black);
        HLine(dc, whole.right - f, whole.right, whole.bottom - c - 1, black);
        VLine(dc, c, 0, f, black);
        VLine(dc, whole.right - c - 1, 0, f, black);
        VLine(dc, c, whole.bottom - f, whole.bottom, black);
        VLine(dc, whole.right - c - 1, whole.bottom - f, whole.bottom, black);
      }
      return;
    }
  }
}

// Row i spans 2 * i + 1 pixels around cx, starting from the tip. With size 4 and cy 10, an upward
// triangle runs from y = 8 down to 11 and a downward one from y = 12 up to 9. A size of zero or
// less draws nothing.
void Triangle(HDC dc, int cx, int cy, int size, bool up, COLORREF c) {
  for (int i = 0; i < size; ++i) {
    const int y = up ? cy - size / 2 + i : cy + size / 2 - i;
    HLine(dc, cx - i, cx + i + 1, y, c);
  }
}

void DrawCaptionBox(HDC dc, const RECT& r, int kind, bool pressed) {
  // kind: 0 minimize, 1 maximize, 2 restore.
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
  VLine(dc, r.left, r.top, r.bottom, black);
  // The left column belongs to the black separator, so the raised face starts one pixel further
  // right, and the arrow is centred on the face rather than on the whole box.
  RECT face{r.left + 1, r.top, r.right, r.bottom};
  if (pressed) {
    // Pressed swaps light and shadow and draws one edge instead of two; with the one pixel shift
    // of the arrow this makes the box seem to sink.
    Edge(dc, face, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  } else {
    Edge(dc, face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    InflateRect(&face, -1, -1);
    Edge(dc, face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  }
  const int shift = pressed ? 1 : 0;
  const int cx = (r.left + 1 + r.right) / 2 + shift;
  const int cy = (r.top + r.bottom) / 2 + shift;
  // A box 20 high gives arrows of 5 rows. The minimum of 2 matters for the restore picture, which
  // uses size - 1 and would otherwise vanish in a very low box.
  const int size = std::max(2, (r.bottom - r.top) / 4);
  if (kind == 0) Triangle(dc, cx, cy, size, false, black);
  if (kind == 1) Triangle(dc, cx, cy, size, true, black);
  if (kind == 2) {
    // The two arrows are pushed apart so that they do not touch: with size 5 the upper one covers
    // cy - 6 to cy - 3 and the lower one cy + 3 to cy + 6.
    Triangle(dc, cx, cy - size + 1, size - 1, true, black);
    Triangle(dc, cx, cy + size - 1, size - 1, false, black);
  }
}

void DrawSysBox(HDC dc, const RECT& r, bool pressed) {
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  FillSolid(dc, r, pressed ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNFACE));
  VLine(dc, r.right - 1, r.top, r.bottom, black);
  // The bar that stands for the space bar (Alt+Space opens this menu).
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  RECT bar{r.left + w / 4, r.top + h / 2 - 1, r.right - w / 4 - 1, r.top + h / 2 + 2};
  // The black copy, one pixel down and right, must come first, because the bar then covers most of
  // it and leaves just a shadow. In a 20 x 20 box at the origin the bar runs from 5 to 14 across
  // and from 9 to 12 down.
  FillSolid(dc, Offset(bar, 1, 1), black);
  FillSolid(dc, bar, GetSysColor(COLOR_BTNHIGHLIGHT));
  Outline(dc, bar, black);
}

}  // namespace

// Which caption box is drawn pressed while the mouse tracks it.
LRESULT& PressedCaptionBox() {
  // Callers get a reference, so the same function both reads and sets the value. DrawCaption
  // compares it with the hit-test code of each box.
  static LRESULT pressed = HTNOWHERE;
  return pressed;
}
HWND& PressedCaptionWindow() {
  // Goes with PressedCaptionBox: a box is drawn pressed only when this handle is the window being
  // painted as well, so other windows keep their boxes raised.
  static HWND h = 0;
  return h;
}

void DrawCaption(HDC dc, Window* w, const NcLayout& l, bool active) {
  if (Empty(l.caption)) return;
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  FillSolid(dc, l.caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  // The bottom of a RECT is exclusive, so this line lies on the row just below the caption fill.
  HLine(dc, l.caption.left, l.caption.right, l.caption.bottom, black);
  const bool tracking = PressedCaptionWindow() == w->hwnd;
  if (!Empty(l.sysBox)) DrawSysBox(dc, l.sysBox, tracking && PressedCaptionBox() == HTSYSMENU);
  if (!Empty(l.maxBox)) DrawCaptionBox(dc, l.maxBox, IsMaximized(w) ? 2 : 1, tracking && PressedCaptionBox() == HTMAXBUTTON);
  if (!Empty(l.minBox)) DrawCaptionBox(dc, l.minBox, 0, tracking && PressedCaptionBox() == HTMINBUTTON);
  // The title is centred in what the boxes leave free, not in the whole caption. The minimize box
  // is tried first because it lies to the left of the maximize box when both are there.
  RECT text = l.caption;
  if (!Empty(l.sysBox)) text.left = l.sysBox.right;
  if (!Empty(l.minBox)) text.right = l.minBox.left;
  else if (!Empty(l.maxBox)) text.right = l.maxBox.left;
  // Leaving here is fine for the DC, since the font is not yet selected and there is nothing to
  // put back.
  if (w->text.empty() || Empty(text)) return;
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

void PaintNonClient(Window* w) {
  if (!IsShown(w)) return;
  const NcLayout l = LayoutNonClient(w);
  Region frameOnly(ScreenRect(w));
  const RECT client = ScreenClientRect(w);
  // Taking out the client area keeps frame painting off what the program has drawn there. A window
  // whose client area covers it fully has nothing left to paint and stops before a DC is made.
  frameOnly = frameOnly.Subtract(client);
  if (frameOnly.Empty()) return;
  const HDC dc = MakeWindowDC(w, false, &frameOnly);
  if (!dc) return;
  const bool active = IsActiveLook(w);
  DrawFrame(dc, w, l, active);
  DrawCaption(dc, w, l, active);
  if (!Empty(l.menuBar)) {
    DrawMenuBarInto(w, dc, l.menuBar, -1);
    HLine(dc, l.menuBar.left, l.menuBar.right, l.menuBar.bottom, GetSysColor(COLOR_WINDOWFRAME));
  }
  ReleaseWindowDC(dc);
}

void PaintIcon(Window* w) {
  const HDC dc = MakeWindowDC(w, false);
  if (!dc) return;
  const RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  FillRect(dc, &whole, GetSysColorBrush(COLOR_BACKGROUND));
  const int iconSize = GetSystemMetrics(SM_CXICON);
  // Centres the icon across the window: a width of 72 and an icon of 32 give x = 20.
  const int x = (whole.right - iconSize) / 2;
  // A window without a class record, or whose class has no icon, gets the system's default
  // application icon.
  HICON icon = w->cls ? w->cls->wc.hIcon : 0;
  if (!icon) icon = LoadIcon(0, IDI_APPLICATION);
  DrawIcon(dc, x, 2, icon);
  // The icon starts at y = 2, so the title begins two pixels below an icon of iconSize rows.
  RECT text{0, iconSize + 4, whole.right, whole.bottom};
  const bool active = IsActiveLook(w);
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  // The opaque mode paints the background colour behind the letters, and that is how an active
  // icon shows its title highlighted.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_BACKGROUND));
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  // The title wraps under the icon, as wide as the icon's slot.
  DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseWindowDC(dc);
}

}  // namespace platform::user
